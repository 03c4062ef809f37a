"""Reads the trial menu back from a sim log: which text each drawn texture holds, and where it is drawn."""
import json
import os
import shutil

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SAMPLE_PACKS = os.path.join(ROOT, "samples", "packs")
# The sample packs the menu tests are written against (the folder may hold more).
MENU_SAMPLES = ["first-steps", "first-steps-hard", "marisa-corner", "far-future", "namazu-drills"]
ARTIFACTS = os.path.join(ROOT, "build", "win32", "artifacts")

# From the title screen to the trial menu: the Trial entry is the ninth row.
OPEN_MENU = "wait 2\n" + "tap down\nwait 1\n" * 8 + "tap a\nwait 3\n"



class Draw:
    def __init__(self, event, text):
        vertices = event["vertices"]
        xs = [v[0] for v in vertices]
        ys = [v[1] for v in vertices]
        # Vertices sit half a pixel up and left of the pixel grid.
        self.x = int(min(xs) + 0.5)
        self.y = int(min(ys) + 0.5)
        self.width = int(round(max(xs) - min(xs)))
        self.height = int(round(max(ys) - min(ys)))
        self.colors = [v[2] for v in vertices]
        self.texture = event["texture"]
        self.text = text
        self.frame = event["frame"]

    def __repr__(self):
        return "Draw(%r, %d, %d, %dx%d)" % (self.text, self.x, self.y, self.width, self.height)


class MenuLog:
    """The draws of a run, each labelled with the text its texture was made from (None for pictures)."""

    def __init__(self, run):
        self.run = run
        self.draws = []
        self.cursors = []
        texts = {}
        for event in run.events:
            kind = event["kind"]
            if kind == "text-texture":
                if event.get("handle"):
                    texts[event["handle"]] = event["text"]
            elif kind == "draw" and event.get("texture") and event.get("vertices"):
                self.draws.append(Draw(event, texts.get(event["texture"])))
            elif kind == "cursor":
                self.cursors.append(event)

    def frame_of(self, screenshot):
        """The frame a screenshot was taken on."""
        for event in self.run.of("screenshot"):
            if os.path.basename(event["path"].replace("\\", "/")) == screenshot + ".png":
                return event["frame"]
        raise KeyError(screenshot)

    def at(self, frame):
        return [d for d in self.draws if d.frame == frame]

    def texts_at(self, frame):
        return [d for d in self.at(frame) if d.text is not None]

    def text(self, frame, text):
        found = [d for d in self.at(frame) if d.text == text]
        if not found:
            raise AssertionError("%r not drawn on frame %d; drawn: %r" % (text, frame, self.texts_at(frame)))
        return found

    def cursor(self, frame):
        found = [(c["x"], c["y"], c["width"], c["height"]) for c in self.cursors if c["frame"] == frame]
        return found


def game_with_packs(test, packs=None, sample=True):
    """A game folder whose packs are the samples (when sample) plus packs given as {folder: {file: content}}."""
    game = test.game()
    target = os.path.join(game.path, "Vantrel", "packs")
    os.makedirs(target, exist_ok=True)
    if sample:
        for folder in MENU_SAMPLES:
            shutil.copytree(os.path.join(SAMPLE_PACKS, folder), os.path.join(target, folder))
    for folder, files in (packs or {}).items():
        for name, content in files.items():
            if isinstance(content, (dict, list)):
                content = json.dumps(content, indent=4)
            game.write(os.path.join("Vantrel", "packs", folder, name), content)
    return game


def keep_screenshots(run, prefix, names):
    """Copies screenshots of a run to the artefacts folder as PREFIX-NAME.png."""
    os.makedirs(ARTIFACTS, exist_ok=True)
    for name in names:
        source = os.path.join(run.out, name + ".png")
        if os.path.exists(source):
            shutil.copy(source, os.path.join(ARTIFACTS, "%s-%s.png" % (prefix, name)))
