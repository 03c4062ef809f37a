// The explorer's life: construction, the worker's jobs and what they hand over, the frame's logic and
// the keys.
#include "Explorer/Menu/ExplorerMenu.hpp"
#include <exception>
#include <stdexcept>
#include <system_error>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/ModSettings.hpp"
#include "Explorer/PackInstaller.hpp"
#include "Explorer/PackList.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/Selection.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Network/Exceptions.hpp"
#include "Network/RequestBounds.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/KeyRepeat.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/ScreenEffects.hpp"
#include "Widgets/SpriteText.hpp"

using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

namespace {

constexpr std::uintptr_t titleResource = 488;
constexpr std::uintptr_t listHelpResource = 292;
constexpr std::uintptr_t openPackHelpResource = 296;
constexpr int titleSceneId = 2;
// What the pictures of a whole list (icons, stand pictures) may take together.
constexpr std::chrono::seconds packPicturesDeadline = requestDeadline;

PackServer packServer() {
    return PackServer{serverHost, serverPort};
}

// Text into a sprite whose size and shown part are the texture's (the whole box); the drawn text's own
// size is returned for centring.
VornLib::Vector2<int> renderText(Sprite& sprite, const std::string& text, VornLib::SWRFont& font,
                                 VornLib::Vector2<unsigned> box) {
    VornLib::Vector2<int> measured{0, 0};
    // If no texture is made, the sprite keeps the size and shown part it had.
    if (sprite.texture.createFromText(text.c_str(), font, box, &measured)) {
        fitToTexture(sprite);
    }
    return measured;
}

// Copies what the cursor logic needs, so that logic never touches a Pack. The trials keep the
// order of _entries, because selectedEntry is used as an index into both lists.
ExplorerCursor::RowFacts rowFacts(const Pack& pack) {
    ExplorerCursor::RowFacts facts{pack._name, pack._category, pack._modes, pack._requirement, {}};
    for (const auto& entry : pack._entries) {
        facts.trials.push_back({entry->_name, entry->_mayBeLocked, entry->_nameHiddenWhenLocked});
    }
    return facts;
}

PackFacts listFacts(const Pack& pack) {
    PackFacts facts;
    facts.name = pack._name;
    facts.category = pack._category;
    facts.modes = pack._modes;
    facts.requirement = pack._requirement;
    // Whether the pack has a compatibility error is read from its error sprite: a texture there
    // means there is one.
    facts.compatibilityError = pack._errorSprite.texture.hasTexture();
    return facts;
}

void showFailure(const std::string& text) {
    showMessageBox(text, caption::trialPackLoadingError, errorBox);
}

} // namespace

ExplorerMenu::ExplorerMenu() {
    _helpLines[0] = std::make_unique<ScrollingText>(dllModule, listHelpResource);
    _helpLines[1] = std::make_unique<ScrollingText>(dllModule, openPackHelpResource);
    _helpLines[0]->_active = true;

    _title.texture.loadFromResource(dllModule, titleResource);
    fitToTexture(_title);
    _title.setPosition({0, 0});

    // The labels are rendered before the worker starts: the text service then never serves two threads.
    _nameTextSize = renderText(_nameText, "Any name", menuFont, {300, 20});
    _modeTextSize = renderText(_modeText, "Any mode", menuFont, {300, 20});
    _topicTextSize = renderText(_topicText, "Any topic", menuFont, {300, 20});

    renderText(_steps[0], packListFetchingText(packServer()), largeMenuFont, {300, 74});
    // The other steps have no text yet, so all of them borrow the size and shown part of the
    // first. Their own texts are rendered when a download starts.
    for (Sprite& step : _steps) {
        step.setSize(_steps[0].getSize());
        step.rect = _steps[0].rect;
        step.setPosition({174, 218});
    }

    _background.texture.loadFromGame("data/menu/21_Base.cv2");
    fitToTexture(_background);
    _background.setPosition({155, 203});

    // No lock text is known yet, so the size and shown part are set by hand to the 300 by 150 box
    // that later texts are rendered into.
    _lockedText.setSize({300, 150});
    _lockedText.rect = {0, 0, 300, 150};
    _lockedText.setPosition({356, 286});

    // Starting the worker is the last step of the construction, so it never runs beside the sprite
    // setup above.
    try {
        _thread = std::thread(&ExplorerMenu::fetchPackList, this);
    } catch (const std::system_error& error) {
        showFailure(packListFailureText(packServer(), error));
        // No worker exists to report back, so its flags are set here. The menu still opens, and
        // its first process call then closes it.
        _failed = true;
        _busy = false;
    }
}

ExplorerMenu::~ExplorerMenu() {
    // A job ends soon once cancelled (its requests poll the flag); the disk work of an install goes on
    // to its end.
    _cancel = true;
    // A std::thread that is destroyed while joinable ends the program, and the worker uses this
    // object's members, so it must be joined first. It is not joinable if it could not be started.
    if (_thread.joinable()) {
        _thread.join();
    }
}

void ExplorerMenu::_() {
    logLine("_ !");
    VornLib::hostRef<int>(VornLib::Address::menuNotificationValue) = VornLib::MenuFacts::notified;
}

// Runs on the worker thread: requests the list, builds the packs and their picture textures, and
// leaves the result in _packs and _rows. It ends in one of three ways, _listReady, _cancelled or
// _failed, which process acts on in the game thread. Both failing ways empty the lists first, so a
// half-filled list is never shown.
void ExplorerMenu::fetchPackList() {
    const PackServer server = packServer();
    const ScopedRequestBounds cancellable(&_cancel);
    try {
        const nlohmann::json list = parsePackList(requestPackList(server));
        // The pictures of all the packs share one deadline: pictures that never come hold the list
        // that long at most, not a wait per pack.
        const ScopedRequestBounds pictures(nullptr, RequestClock::now() + packPicturesDeadline);
        // Every problem of every pack goes to the console and into one box for the whole list.
        std::vector<std::string> problems;
        const auto note = [&problems](const std::string& line) {
            logLine("%s", line.c_str());
            problems.push_back(line);
        };
        PackSource source;
        source.server = true;
        // Only the text of a report is used; the other two arguments are dropped. The note is
        // captured by reference and lives as long as this try block, as do the source and the
        // maker that use it.
        source.report = [&note](const std::string& text, const std::string&, std::uint32_t) { note(text); };
        PackMaker<Pack> maker;
        maker.build = [&source](const std::string& link, const nlohmann::json& element) {
            return std::make_shared<Pack>(link, element, source);
        };
        maker.facts = listFacts;
        // The link is checked as the install checks it before the pack fetches anything from it: its
        // pictures then come only from this server.
        maker.acceptsLink = [&server](const std::string& link, std::string& reason) {
            if (packDownloadTarget(server, link)) {
                return true;
            }
            reason = "its link is not a pack folder on " + packServerUrl(server) + "/";
            return false;
        };
        maker.stopped = [this] { return _cancel.load(); };
        PackList<Pack> built = buildPackList<Pack>(list, maker, note);
        // A cancel may also arrive during the build without any request throwing. Throwing here
        // sends it down the same path as a cancelled request, so the list built so far is dropped.
        if (_cancel) {
            throw RequestCancelledException("Cancelled");
        }
        _packs = std::move(built.packs);
        // Row i must describe pack i: the cursor's selectedPack indexes _rows.packs and _packs
        // alike.
        for (const auto& pack : _packs) {
            _rows.packs.push_back(rowFacts(*pack));
        }
        _rows.names = std::move(built.names);
        _rows.modes = std::move(built.modes);
        _rows.categories = std::move(built.categories);
        if (const std::string text = packListProblemsText(built.omitted, maxListedPacks, problems); !text.empty()) {
            showMessageBox(text, caption::trialPackWarning, warningBox);
        }
        // Set only once both lists are complete. An exception anywhere above leaves it false, and
        // publishPackList is not called.
        _listReady = true;
    } catch (const RequestCancelledException&) {
        _packs.clear();
        _rows = {};
        logLine("The pack list fetch was cancelled");
        _cancelled = true;
    } catch (const std::exception& error) {
        _packs.clear();
        _rows = {};
        showFailure(packListFailureText(server, error));
        _failed = true;
    } catch (...) {
        _packs.clear();
        _rows = {};
        // The failure text is built from an exception, and here there is none to name, so one is
        // made up.
        showFailure(packListFailureText(server, std::runtime_error("unknown error")));
        _failed = true;
    }
    // Last: everything above is the game thread's once it reads false.
    _busy = false;
}

// The game thread's half of the list fetch, called by process once the worker is done with _packs
// and _rows.
void ExplorerMenu::publishPackList() {
    // The texts of the packs are made when their rows are first drawn, not here for the whole list.
    for (const auto& pack : _packs) {
        if (!pack->_requirement.empty()) {
            // A pack the player cannot open yet fades to dark grey toward the bottom.
            pack->_nameSprite.fillColors[2] = DxVornColor(64, 64, 64, 255);
            pack->_nameSprite.fillColors[3] = DxVornColor(64, 64, 64, 255);
        }
    }
    // The trial menu's selection goes back to its first loaded pack, or to -1 when none is loaded.
    currentPackIndex = loadedPacks.empty() ? -1 : 0;
    clampMenuCursor();
    // The cursor still stands on the name filter with shownPack 0, so this is the text for the
    // first pack's requirement, if it has one.
    if (auto text = ExplorerCursor::lockText(_rows, _cursor)) {
        renderText(_lockedText, *text, menuFont, {300, 150});
    }
}

// Starts the install job on the worker thread. It is reached only while no job is running, since
// process does not handle input as long as _busy is set. The link is checked before any state
// changes, so a refused pack leaves the menu as it was.
void ExplorerMenu::startPackDownload(Pack& pack) {
    std::string refusal;
    std::optional<PackDownloadTarget> target = packDownloadTarget(packServer(), pack._folder, &refusal);
    if (!target) {
        VornLib::playSE(MenuSound::refuse);
        showFailure(refusal);
        return;
    }
    VornLib::playSE(MenuSound::confirm);
    _busy = true;
    if (_thread.joinable()) {
        // The previous worker has finished its work but still has to be joined, since assigning to
        // a joinable std::thread ends the program. Joining also comes before _cancel is lowered,
        // so an old job can never see its cancel taken back.
        _thread.join();
    }
    _cancel = false;
    {
        std::lock_guard lock(_progressMutex);
        _progress = 0;
    }
    const std::array<std::string, 5> texts = packDownloadStepTexts(target->zipPath);
    for (std::size_t i = 0; i < texts.size(); i++) {
        // The step texts are rendered here, before the new worker starts, so text is not rendered
        // on two threads at once. The first one replaces the text of the list fetch.
        renderText(_steps[i], texts[i], largeMenuFont, {300, 74});
    }
    try {
        // std::thread copies the target, so the worker does not depend on this function's local.
        _thread = std::thread(&ExplorerMenu::downloadPack, this, *target);
    } catch (const std::system_error& error) {
        showFailure("Pack download " + target->zipPath + " failed: " + error.what() + ".");
        // Unlike a failed start in the constructor, this does not set _failed: the list is already
        // there and the menu stays open.
        _busy = false;
    }
}

// Runs on the worker thread. A failure or a cancel ends the job here by lowering _busy. A success
// leaves _busy set and raises _installed, and the game thread finishes the job in finishInstall.
void ExplorerMenu::downloadPack(PackDownloadTarget target) {
    const ScopedRequestBounds cancellable(&_cancel);
    InstallEvents events{[this] {
                             std::lock_guard lock(_progressMutex);
                             _progress++;
                         },
                         [](const std::string& line) { logLine("%s", line.c_str()); }};
    InstallOutcome outcome;
    try {
        outcome = downloadAndInstallPack(packServer(), target, packsFolderOf(packsSearchPattern), events);
    } catch (const std::exception& error) {
        outcome.failureText = "Pack download " + target.zipPath + " failed: " + shownErrorSentence(error.what());
    } catch (...) {
        outcome.failureText = "Pack download " + target.zipPath + " failed.";
    }
    // Tested before _cancel: if the player cancels too late and the pack is installed anyway, the
    // packs are still reloaded.
    if (outcome.installed) {
        // The game thread reloads the packs and ends the job; this thread writes nothing more.
        _installed = true;
        return;
    }
    if (_cancel) {
        // The player asked for it: no box, back to the list.
        logLine("Pack download %s cancelled", target.zipPath.c_str());
    } else {
        showFailure(outcome.failureText);
    }
    // Comes last, because the game thread may start another job as soon as it reads false.
    _busy = false;
}

// The game thread's half of an install, called by process one frame after the worker reported
// success. The order matters: the registry is emptied before it is loaded again, and the cursor is
// clamped only once the new lists exist.
void ExplorerMenu::finishInstall() {
    // The trial menu and its previews use the registry on this thread; it is rebuilt here, never on the
    // worker, and the trial menu's cursor is put back inside the new lists.
    clearPackRegistry();
    loadPacks();
    clampMenuCursor();
    applyLockTextRule();
    {
        std::lock_guard lock(_progressMutex);
        _progress = 4;
    }
    // Keeps the finished screen up until the player presses A; process looks at it before anything
    // else that could close the menu or handle keys.
    _done = true;
    VornLib::playSE(MenuSound::confirm);
    _busy = false;
}

// A result of 1 keeps the menu going and 0 closes it. Exceptions are caught here so that none
// reaches the host that calls this.
int ExplorerMenu::onProcess() {
    try {
        return process();
    } catch (const std::exception& error) {
        return abandon(error.what());
    } catch (...) {
        return abandon("unknown error");
    }
}

int ExplorerMenu::onRender() {
    if (_abandoned) {
        return 0;
    }
    try {
        render();
    } catch (const std::exception& error) {
        // The result of onRender does not close the menu. The _abandoned flag set by abandon does:
        // the next process call sees it and returns 0.
        abandon(error.what());
    } catch (...) {
        abandon("unknown error");
    }
    return 0;
}

int ExplorerMenu::abandon(const char* what) {
    // Both flags are set before anything that can throw. From then on process and onRender return
    // at once, and a running job is told to stop, which shortens the destructor's wait for it.
    _abandoned = true;
    _cancel = true;
    try {
        logError("The pack explorer closes after a failure: %s", what);
        VornLib::playSE(MenuSound::refuse);
        showFailure(std::string("The pack explorer closed after a failure: ") + what);
    } catch (...) {
        // Out of memory even for the box: closing is all that is left.
    }
    return 0;
}

// One frame of logic. Results of the worker are taken over first, then the states are tried in
// turn: finished install, failure, cancelled fetch, running job. Keys reach handleInput only when
// none of them applies.
int ExplorerMenu::process() {
    if (_abandoned) {
        return 0;
    }
    // While _busy is set, the exchange is not evaluated and the flag stays raised. Afterwards the
    // exchange lowers it, so the list is published once.
    if (!_busy && _listReady.exchange(false)) {
        publishPackList();
    }
    if (_busy && _installed) {
        // One frame shows "Reloading packs" before the reload holds the game thread.
        if (_reloadShown) {
            _installed = false;
            _reloadShown = false;
            finishInstall();
        } else {
            _reloadShown = true;
        }
    }
    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    if (_done) {
        _helpLines[0]->_active = !_cursor.entriesOpen;
        _helpLines[1]->_active = _cursor.entriesOpen;
        _helpLines[0]->update();
        _helpLines[1]->update();
        if (keys.a == 1) {
            // Returning below keeps this same A press from also opening the pack under the cursor.
            _done = false;
            VornLib::playSE(MenuSound::confirm);
        }
        return 1;
    }
    // The box with the reason was shown where the failure happened, so only the sound and the
    // closing are left.
    if (_failed) {
        VornLib::playSE(MenuSound::refuse);
        return 0;
    }
    if (_cancelled) {
        return 0;
    }
    if (_busy) {
        // B cancels the job; until it has ended (a fraction of a second) the gears go on.
        if (keys.b == 1 && !_installed && !_cancel.exchange(true)) {
            VornLib::playSE(MenuSound::refuse);
            logLine("Cancelling the explorer's job");
        }
        Sprite& gear = TrialMenuSprites::loadingGearSprite;
        gear.setRotation(gear.getRotation() + 0.1f);
        return 1;
    }
    _helpLines[0]->_active = !_cursor.entriesOpen;
    _helpLines[1]->_active = _cursor.entriesOpen;
    _helpLines[0]->update();
    _helpLines[1]->update();
    updateNoiseTexture();
    updateScanlineTexture();

    // Keeps the selected trial's preview running. A finished load is adopted first; then the image
    // is advanced, or a load is started if there is none and the trial is not locked. This is also
    // what starts the preview of trial 0 after a pack is opened, because opening does not go
    // through afterMove.
    if (_cursor.selectedEntry >= 0) {
        if (Pack* pack = selectedPack();
            pack != nullptr && std::size_t(_cursor.selectedEntry) < pack->_entries.size()) {
            TrialEntry& entry = *pack->_entries[static_cast<std::size_t>(_cursor.selectedEntry)];
            entry.adoptLoadedPreview();
            if (!entry._previewBusy.load() && entry._previewImage != nullptr) {
                entry._previewImage->update();
            } else if (!isEntryLocked(_cursor.selectedEntry)) {
                entry._previewWanted = true;
                // While a load is still running, only the wish is recorded; a later frame adopts
                // the result or starts a new load.
                if (!entry._previewBusy.load()) {
                    entry.loadPreview(false);
                }
                Sprite& gear = TrialMenuSprites::loadingGearSprite;
                gear.setRotation(gear.getRotation() + 0.1f);
            }
        }
    }

    // With a pack open, B only goes back to the pack row and a second press leaves the menu. The
    // escape check below leaves it at once, even from an open pack.
    if (keys.b == 1 && _cursor.entriesOpen) {
        VornLib::playSE(MenuSound::refuse);
        ExplorerCursor::closePack(_cursor);
    } else if (keys.b == 1 || menuEscapePressed()) {
        VornLib::playSE(MenuSound::refuse);
        return 0;
    }
    handleInput(keys);
    return 1;
}

bool ExplorerMenu::isEntryLocked(int trial) const {
    return ExplorerCursor::isEntryLocked(_rows, _cursor, trial);
}

Pack* ExplorerMenu::selectedPack() const {
    if (_cursor.selectedPack < 0 || static_cast<std::size_t>(_cursor.selectedPack) >= _packs.size()) {
        return nullptr;
    }
    return _packs[static_cast<std::size_t>(_cursor.selectedPack)].get();
}

// Download comes first and ends the input, since a job may now be running. Vertical steps are
// taken before horizontal ones, so with both in one frame the filter change applies to the row
// just reached.
void ExplorerMenu::handleInput(const VornLib::KeyInput& keys) {
    if (keys.changeCard == 1 && selectedPack() != nullptr) {
        // Also for a pack whose requirement is not met: installing it is how the player gets it.
        startPackDownload(*selectedPack());
        return;
    }
    // Packs can be opened only while the host is in the title scene; elsewhere A does nothing
    // here.
    if (keys.a == 1 && VornLib::newSceneId == titleSceneId && selectedPack() != nullptr) {
        switch (ExplorerCursor::openPack(_cursor, _rows)) {
            case ExplorerCursor::OpenResult::Refused:
                VornLib::playSE(MenuSound::refuse);
                // A pack refused for its requirement ends the input for this frame. One refused
                // for having no trials goes on to the direction keys.
                if (!selectedPack()->_entries.empty()) {
                    return;
                }
                break;
            case ExplorerCursor::OpenResult::Opened:
                VornLib::playSE(MenuSound::confirm);
                break;
            case ExplorerCursor::OpenResult::Nothing:
                break;
        }
    }
    if (KeyRepeat::stepsBack(keys.vertical)) {
        moveUp();
    } else if (KeyRepeat::stepsForward(keys.vertical)) {
        moveDown();
    }
    if (KeyRepeat::stepsBack(keys.horizontal)) {
        previousFilterValue();
    } else if (KeyRepeat::stepsForward(keys.horizontal)) {
        nextFilterValue();
    }
}

void ExplorerMenu::moveUp() {
    VornLib::playSE(MenuSound::move);
    afterMove(ExplorerCursor::moveUp(_cursor, _rows));
}

void ExplorerMenu::moveDown() {
    VornLib::playSE(MenuSound::move);
    afterMove(ExplorerCursor::moveDown(_cursor, _rows));
}

// Hands the preview from the trial left to the trial reached, after the cursor has moved. Steps
// between trials never change the pack, so selectedPack is right for both. Steps between rows
// carry -1 twice, and trialAt turns that into null.
void ExplorerMenu::afterMove(const ExplorerCursor::TrialStep& step) {
    Pack* pack = selectedPack();
    auto trialAt = [pack](int index) -> TrialEntry* {
        if (pack == nullptr || index < 0 || static_cast<std::size_t>(index) >= pack->_entries.size()) {
            return nullptr;
        }
        return pack->_entries[static_cast<std::size_t>(index)].get();
    };
    // The trial left must be handled first. In a pack with a single trial both indices are 0: its
    // preview is dropped here and requested again below, while the other order would end with
    // _previewWanted false.
    if (TrialEntry* left = trialAt(step.left)) {
        left->_previewWanted = false;
        // While a load is running the image is not touched here; only the wanted flag is lowered.
        if (!left->_previewBusy.load() && left->_previewImage != nullptr) {
            left->_previewImage.reset();
        }
    }
    if (TrialEntry* reached = trialAt(step.reached); reached != nullptr && !isEntryLocked(step.reached)) {
        reached->_previewWanted = true;
        reached->loadPreview(false);
    }
    logLine("Pack: %i, Entry %i, Shown %i", _cursor.selectedPack, _cursor.selectedEntry, _cursor.shownPack);
    // When there is no lock text, the sprite keeps the last one rendered.
    if (auto text = ExplorerCursor::lockText(_rows, _cursor)) {
        renderText(_lockedText, *text, menuFont, {300, 150});
    }
}

void ExplorerMenu::previousFilterValue() {
    // stepFilter makes the same test, but testing here keeps left and right silent on a pack row
    // and keeps renderFilterLabel from getting a pack index, which it would take for the topic
    // row.
    if (_cursor.selectedPack >= 0) {
        return;
    }
    VornLib::playSE(MenuSound::move);
    ExplorerCursor::stepFilter(_cursor, _rows, false);
    renderFilterLabel(_cursor.selectedPack);
}

void ExplorerMenu::nextFilterValue() {
    if (_cursor.selectedPack >= 0) {
        return;
    }
    VornLib::playSE(MenuSound::move);
    ExplorerCursor::stepFilter(_cursor, _rows, true);
    renderFilterLabel(_cursor.selectedPack);
}

void ExplorerMenu::renderFilterLabel(int row) {
    const std::string label = ExplorerCursor::filterLabel(_rows, _cursor, row);
    if (row == ExplorerCursor::nameRow) {
        // The size of the drawn text is stored with each label because it changes with the value
        // and is needed for centring.
        _nameTextSize = renderText(_nameText, label, menuFont, {300, 20});
    } else if (row == ExplorerCursor::modeRow) {
        _modeTextSize = renderText(_modeText, label, menuFont, {300, 20});
    } else {
        _topicTextSize = renderText(_topicText, label, menuFont, {300, 20});
    }
}

void openExplorerMenu() {
    try {
        // If the constructor throws, nothing is pushed and the player stays in the current menu. A
        // worker that cannot start does not throw out of the constructor, so that case is not
        // handled here.
        VornLib::pushMenu(new ExplorerMenu());
    } catch (const std::exception& error) {
        logError("Cannot open the pack explorer: %s", error.what());
        VornLib::playSE(MenuSound::refuse);
    }
}
