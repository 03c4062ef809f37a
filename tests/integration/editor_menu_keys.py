"""Key paths through the trial editor's pause menu, for tests that drive it in the sim.

The paths start on the main page with the cursor on its first row, which is where the menu opens the
first time and after every path below that leaves it with Return to Game (row 0, A). Escape or B on a
sub-page keeps that page for the next opening, so a path that ends there goes back first (B)."""
from menu_log import OPEN_MENU

# Editor mode on, the first pack (Marisa's corner carry) opened, its trial started in the editor, and
# the pause menu opened over the battle.
OPEN_EDITOR_MENU = OPEN_MENU + "tap spell\nwait 3\ntap a\nwait 5\ntap a\nwait 60\ntap pause\nwait 3\n"

MAIN_ROWS = ["Return to Game", "Player", "Dummy", "System", "Miscellaneous", "Save Changes",
             "Save and Return to Trial Select", "Return to Trial Select", "Return to Title Screen"]
PAGE_ROWS = {
    "Player": ["Set Character", "Set Position", "Set Deck", "Set Skills Level", "Set Hand",
               "Affected by Weather", "Manage Dolls"],
    "Dummy": ["Set Character", "Set Position", "Set Deck", "Crouch", "Jump", "Affected by Weather"],
    "System": ["C Rank Requirement", "B Rank Requirement", "A Rank Requirement", "S Rank Requirement",
               "Counter Hit", "Limit Disabled", "Card Cost", "Combo"],
    "Miscellaneous": ["Stage", "Music", "Weather", "Fail timer", "Intro", "Outro", "Reload and Play Intro",
                      "Reload and Play Outro", "Hide HUD and Watch Combo Preview"],
}


def keys(*names, wait=2):
    """Taps each key in turn, with a few frames after each."""
    return "".join("tap %s\nwait %d\n" % (name, wait) for name in names)


def main_row(label):
    """From the main page's first row to the row, and A on it."""
    return keys(*["down"] * MAIN_ROWS.index(label), "a")


def page_row(page, label):
    """From the main page's first row into the sub-page and onto its row (not pressed)."""
    return keys(*["down"] * MAIN_ROWS.index(page), "a", *["down"] * PAGE_ROWS[page].index(label))


def back_to_main_start(page):
    """From anywhere on a sub-page back to the main page's first row."""
    return keys("b", *["up"] * MAIN_ROWS.index(page))
