// Saving the trial: the whole trial written as a trial file through the crash-safe writer, the previous
// file kept beside it as "<file>.backup".
#include <exception>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/SavedFile.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"

namespace {

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string failureText(const std::string& target, const SaveFailure& failure) {
    switch (failure.step) {
        case SaveFailure::Step::readOnly:
            return target + ": the file is read-only";
        case SaveFailure::Step::moveAside:
            logLine("Errno: %i", failure.error.code);
            return "Cannot rename " + target + " to " + target + ".backup: " + failure.error.text;
        default:
            return target + ": " + failure.error.text;
    }
}

} // namespace

bool ComboTrialEditor::saveTrial(const char* path) {
    const std::string target = path ? path : _path;
    nlohmann::json file;
    FileBytes bytes;
    try {
        file = writeTrialJson();
        // Written as a text file of the game's system writes it: CR LF line breaks.
        for (char c : trialFileText(file)) {
            if (c == '\n') {
                bytes.push_back('\r');
            }
            bytes.push_back(static_cast<std::uint8_t>(c));
        }
    } catch (const std::exception& error) {
        // Nothing was touched: the combo text or the file's text could not be made.
        showMessageBox(error.what(), caption::savingError, errorBox);
        return false;
    }
    SaveFailure failure;
    if (!writeSavedFile(target, fileNameOf(target) + ".backup", bytes, notEmpty, systemFileStore(), SavedBackup::kept,
                        &failure)) {
        showMessageBox(failureText(target, failure), caption::savingError, errorBox);
        return false;
    }
    // Only the trial's own file counts as saved: a copy elsewhere (the errored copy of a failed
    // verification) leaves the edits unsaved, so leaving still asks about them.
    if (target == _path) {
        _savedJson = std::move(file);
    }
    return true;
}
