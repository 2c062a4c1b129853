#include "NavigatorKeyHandler.h"

#include <array>
#include <optional>

namespace NavigatorKeyHandler {

namespace {

constexpr quint64 deviceIndependentFlags = 0xFFFF0000;
constexpr quint64 shiftCommand = KeyBinding::shift | KeyBinding::command;
constexpr quint64 controlCommand = KeyBinding::control | KeyBinding::command;
constexpr quint64 controlOption = KeyBinding::control | KeyBinding::option;
constexpr quint64 optionShift = KeyBinding::option | KeyBinding::shift;

Result consumed(Action action, int position = -1)
{
    return {action, true, position};
}

constexpr Result passedOn{};

// Keys that act whatever the flags; none when the key goes on to the chords.
std::optional<Result> plainKey(const KeyInput& input, quint64 flags, const KeyState& state)
{
    using namespace Keys;
    switch (input.keyCode) {
    case home:
    case pageUp:
    case end:
    case pageDown: {
        if (!state.focusedPaneScrolls)
            return std::nullopt;
        const Action scroll = input.keyCode == home ? Action::scrollToTop
                              : input.keyCode == pageUp ? Action::pageUp
                              : input.keyCode == end    ? Action::scrollToBottom
                                                        : Action::pageDown;
        return consumed(scroll);
    }
    case down:
        return consumed(Action::selectNext);
    case up:
        return consumed(Action::selectPrevious);
    case w:
        return flags == KeyBinding::command ? std::optional(consumed(Action::dispose)) : std::nullopt;
    case returnKey:
        if (!state.hasSelection || !state.selectionListed)
            return consumed(Action::none);
        return consumed((flags & KeyBinding::option) ? Action::openSelectedFloating : Action::openSelected);
    case escape:
        return consumed(state.searchQueryEmpty ? Action::close : Action::clearSearch);
    default:
        return std::nullopt;
    }
}

Result historyChord(const KeyState& state)
{
    if (state.sidebarVisible && state.sidebarTab == NavigatorSidebarTab::history)
        return consumed(Action::hideSidebar);
    return consumed(state.focusedPaneNoteKnown ? Action::openHistorySidebar : Action::none);
}

std::optional<Result> commandChord(const KeyInput& input, const KeyState& state)
{
    const int digit = digitPosition(input.keyCode);
    if (digit >= 0 && digit < state.visibleWorkspaceCount)
        return consumed(Action::toggleWorkspaceFilter, digit);
    switch (input.keyCode) {
    case Keys::s:
        return consumed(Action::toggleStarredFilter);
    case Keys::d:
        return consumed(Action::toggleDiffMarkers);
    case Keys::r:
        return consumed(Action::toggleTrackedFilter);
    case Keys::u:
        return consumed(Action::toggleChangedFilter);
    case Keys::l:
        return consumed(Action::toggleLineNumbers);
    default:
        return std::nullopt;
    }
}

std::optional<Result> controlChord(const KeyInput& input)
{
    switch (input.keyCode) {
    case Keys::k:
        return consumed(Action::previousDiff);
    case Keys::j:
        return consumed(Action::nextDiff);
    case Keys::tab:
        return consumed(Action::nextPane);
    default:
        return std::nullopt;
    }
}

// The chords of fixed keys; none when the key goes on to the bindings.
std::optional<Result> chord(const KeyInput& input, quint64 flags, const KeyState& state)
{
    if (flags == shiftCommand && input.keyCode == Keys::h)
        return historyChord(state);
    if (flags == controlCommand) {
        const int digit = digitPosition(input.keyCode);
        if (digit >= 0 && digit < state.visibleWorkspaceCount)
            return consumed(Action::toggleWorkspaceActive, digit);
    } else if (flags == KeyBinding::command) {
        if (std::optional<Result> result = commandChord(input, state))
            return result;
    } else if (flags == controlOption) {
        if (input.keyCode == Keys::w)
            return consumed(Action::removeSelectedPane);
        if (input.keyCode == Keys::right)
            return consumed(Action::openFocusedInNewTab);
    } else if (flags == KeyBinding::control) {
        if (std::optional<Result> result = controlChord(input))
            return result;
    }
    if (input.keyCode == Keys::tab && flags == KeyBinding::option)
        return consumed(Action::cycleWorkspaceForward);
    if (input.keyCode == Keys::tab && flags == optionShift)
        return consumed(Action::cycleWorkspaceBackward);
    return std::nullopt;
}

Result bindings(const KeyInput& input, quint64 flags, const KeyState& state)
{
    const auto matches = [&](const KeyBinding& binding) { return binding.matchesPreviewKey(input.keyCode, flags); };
    if (matches(state.toggleRawMode))
        return consumed(Action::cyclePreviewMode);
    if (matches(state.toggleThemePicker))
        return consumed(Action::toggleThemePicker);
    if (!state.hasSelection)
        return passedOn;
    if (matches(state.showInFileManager))
        return consumed(Action::revealSelected);
    if (matches(state.showInWorkspace) && state.selectionKnown)
        return consumed(Action::openSelectedInWorkspace);
    if (matches(state.copyPath))
        return consumed(Action::copySelectedPath);
    return passedOn;
}

} // namespace

int digitPosition(qint64 keyCode)
{
    static constexpr std::array<qint64, 9> digitKeys{18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int position = 0; position < int(digitKeys.size()); ++position) {
        if (digitKeys[position] == keyCode)
            return position;
    }
    return -1;
}

Result handle(const KeyInput& input, const KeyState& state)
{
    if (state.themePickerShown)
        return passedOn;
    const quint64 flags = input.flags & deviceIndependentFlags;
    if (std::optional<Result> result = plainKey(input, flags, state))
        return *result;
    if (std::optional<Result> result = chord(input, flags, state))
        return *result;
    return bindings(input, flags, state);
}

} // namespace NavigatorKeyHandler
