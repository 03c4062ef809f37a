#pragma once
// The online pack explorer, a menu pushed over the trial menu: it fetches the server's pack list on its
// worker thread, shows the packs with their filters, lets the player open a pack to see its trials and
// their previews, and installs the selected pack. Its cursor is ExplorerCursor's; its drawing is in
// ExplorerRender.cpp.
//
// Threads: the game thread runs everything but the worker's jobs (the list fetch, then each install,
// never two at once). While a job runs the game thread reads only _busy, _done, _failed, _progress (under
// _progressMutex), _steps, _title and _background, and may set _cancel; what the job built belongs to
// the game thread once _busy reads false. The installed-pack registry is rebuilt on the game thread
// once an install's job has ended, and only then does _busy read false. The game thread never waits
// for the network: B cancels a job, whose requests then end within a fraction of a second, and the
// trials' preview threads hold what they use themselves.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Explorer/Menu/ExplorerCursor.hpp"
#include "Explorer/PackInstaller.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/IMenu.hpp"
#include "VornLib/Records.hpp"
#include "VornLib/Vector2.hpp"
#include "Widgets/ScrollingText.hpp"

class Pack;

class ExplorerMenu : public VornLib::IMenu {
public:
    // Builds the menu and starts the list fetch; the caller pushes it with VornLib::pushMenu.
    ExplorerMenu();
    // Cancels a job still running and waits for the worker; preview threads are waited for by nobody.
    ~ExplorerMenu() override;

    void _() override;
    // Both slots let nothing out into the game's code: a failure (memory running out) closes the menu.
    int onProcess() override;
    int onRender() override;

    bool isEntryLocked(int trial) const;

private:
    int process();
    void render();
    // Closes the menu after a failure in a slot.
    int abandon(const char* what);
    void handleInput(const VornLib::KeyInput& keys);
    void moveUp();
    void moveDown();
    void previousFilterValue();
    void nextFilterValue();
    void afterMove(const ExplorerCursor::TrialStep& step);
    void renderFilterLabel(int row);
    void startPackDownload(Pack& pack);
    // The worker's jobs.
    void fetchPackList();
    void downloadPack(PackDownloadTarget target);
    // Game thread, once a job has ended: what it handed over.
    void publishPackList();
    void finishInstall();

    // Drawing (ExplorerRender.cpp).
    void drawFilterBar();
    void drawPackRowBar(int index, VornLib::Vector2<float>& p, bool selected);
    void drawPackRow(int index, VornLib::Vector2<float>& p, bool selected);
    void drawTrialRows(Pack& pack, VornLib::Vector2<float>& p);
    void drawSidePanel();
    void drawHelpLines() const;
    bool passes(int index) const;
    Pack* selectedPack() const;

    std::vector<std::shared_ptr<Pack>> _packs;
    VornLib::Vector2<int> _nameTextSize{0, 0}, _modeTextSize{0, 0}, _topicTextSize{0, 0};
    VornLib::DrawUtils::Sprite _title;
    VornLib::DrawUtils::Sprite _lockedText;
    VornLib::DrawUtils::Sprite _nameText, _modeText, _topicText;
    std::array<VornLib::DrawUtils::Sprite, 5> _steps;
    VornLib::DrawUtils::Sprite _background;
    // Selection, filters and scrolling: selectedPack, selectedEntry, shownPack, the filters, entriesOpen,
    // entryScroll and packScroll.
    ExplorerCursor::Cursor _cursor;
    // What the cursor knows of _packs, in the same order, with the distinct names, modes and categories.
    ExplorerCursor::Rows _rows;
    // Which of _steps is shown; the worker advances it.
    int _progress = 0;
    std::atomic<bool> _busy{true};
    std::atomic<bool> _done{false};
    std::atomic<bool> _failed{false};
    // Set by B while a job runs: its requests stop, and it ends without a box.
    std::atomic<bool> _cancel{false};
    // The list fetch ended cancelled: the menu closes (the refusal sound was played by the key).
    std::atomic<bool> _cancelled{false};
    // A slot failed: the menu closes at the next frame.
    bool _abandoned = false;
    // Handed over by a job: a list to publish, an install whose packs the registry must load.
    std::atomic<bool> _listReady{false};
    std::atomic<bool> _installed{false};
    // The frame of the reloading text has been shown (game thread).
    bool _reloadShown = false;
    mutable std::mutex _progressMutex;
    std::thread _thread;
    // [0] for the pack list, [1] for an open pack.
    std::array<std::unique_ptr<ScrollingText>, 2> _helpLines;
};

// Allocates the explorer and pushes it over the current menu.
void openExplorerMenu();
