#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The fixed-set choices of the preferences. Each is stored as its raw value
// (text; an integer for AwningStyle) and offered under its display name. Every
// enumeration here has the same members:
//   rawValue(value)             the stored form
//   <type>FromRawValue(raw)     exact, case-sensitive; any other value gives none
//   <type>Cases()               the cases in declaration order
//   displayName(value)          the label in the preferences window (not AwningStyle)

// Background material (blur) of the shade window.
enum class WindowMaterial { ultraThin, thin, regular, thick, opaque };
// How a new note's file name is made.
enum class NewNoteNaming { counter, randomSuffix, timestamp };
// Look of the awning tab strip; raw values 0 to 3.
enum class AwningStyle { stripes, stripesWithPullTab, stripesWithPullTabAlt, stripesWithPullTabAlt2 };
// What Command-1 to Command-9 switch between.
enum class Cmd19Target { tabGroups, tabs };
// How several images dropped or pasted at once are separated.
enum class MultiImageDropMode { sameLine, singleLineBreak, doubleLineBreak };
// Drawing of task checkboxes.
enum class CheckboxStyle { roundedCheckmark, squareCheckmark, circleTick, circleDot, roundedCross };
// Colour of drawn task checkboxes; `accent` is the tab group's colour.
enum class CheckboxColorMode { bodyText, accent, inverse };
// Order of notes and folders in the sidebar's file trees.
enum class FileSortMode { nameAsc, nameDesc, dateDesc, manual };
// Whether Markdown tables are re-aligned while editing.
enum class TableAutoFormat { never, always };
// What happens when a note changes on disk while it has unsaved edits.
enum class ConflictResolutionMode { silent, notify, alwaysAsk };
// Kind of window the navigator opens in.
enum class NavigatorWindowMode { floating, normal };
// How a read-only preview lays a note out: the whole note at once, only the
// part in sight, or only the viewport's text held. The stored texts
// ("textkit1", "textkit2", "virtual") are older names, kept for saved settings.
enum class PreviewBackend { wholeNote, visiblePart, virtualText };
// Direction of the scroll gesture over the trigger zone.
enum class ScrollDirection { automatic, down, up };
// When collapsing a sticky note also moves it up against the menu bar.
enum class StickyCollapseSnap { always, withOption };

QString rawValue(WindowMaterial value);
std::optional<WindowMaterial> windowMaterialFromRawValue(QStringView raw);
std::span<const WindowMaterial> windowMaterialCases();
QString displayName(WindowMaterial value);

QString rawValue(NewNoteNaming value);
std::optional<NewNoteNaming> newNoteNamingFromRawValue(QStringView raw);
std::span<const NewNoteNaming> newNoteNamingCases();
QString displayName(NewNoteNaming value);

int rawValue(AwningStyle value);
std::optional<AwningStyle> awningStyleFromRawValue(qint64 raw);
std::span<const AwningStyle> awningStyleCases();

QString rawValue(Cmd19Target value);
std::optional<Cmd19Target> cmd19TargetFromRawValue(QStringView raw);
std::span<const Cmd19Target> cmd19TargetCases();
QString displayName(Cmd19Target value);

QString rawValue(MultiImageDropMode value);
std::optional<MultiImageDropMode> multiImageDropModeFromRawValue(QStringView raw);
std::span<const MultiImageDropMode> multiImageDropModeCases();
QString displayName(MultiImageDropMode value);

QString rawValue(CheckboxStyle value);
std::optional<CheckboxStyle> checkboxStyleFromRawValue(QStringView raw);
std::span<const CheckboxStyle> checkboxStyleCases();
QString displayName(CheckboxStyle value);

QString rawValue(CheckboxColorMode value);
std::optional<CheckboxColorMode> checkboxColorModeFromRawValue(QStringView raw);
std::span<const CheckboxColorMode> checkboxColorModeCases();
QString displayName(CheckboxColorMode value);

QString rawValue(FileSortMode value);
std::optional<FileSortMode> fileSortModeFromRawValue(QStringView raw);
std::span<const FileSortMode> fileSortModeCases();
QString displayName(FileSortMode value);

QString rawValue(TableAutoFormat value);
std::optional<TableAutoFormat> tableAutoFormatFromRawValue(QStringView raw);
std::span<const TableAutoFormat> tableAutoFormatCases();
QString displayName(TableAutoFormat value);

QString rawValue(ConflictResolutionMode value);
std::optional<ConflictResolutionMode> conflictResolutionModeFromRawValue(QStringView raw);
std::span<const ConflictResolutionMode> conflictResolutionModeCases();
QString displayName(ConflictResolutionMode value);

QString rawValue(NavigatorWindowMode value);
std::optional<NavigatorWindowMode> navigatorWindowModeFromRawValue(QStringView raw);
std::span<const NavigatorWindowMode> navigatorWindowModeCases();
QString displayName(NavigatorWindowMode value);

QString rawValue(PreviewBackend value);
std::optional<PreviewBackend> previewBackendFromRawValue(QStringView raw);
std::span<const PreviewBackend> previewBackendCases();
QString displayName(PreviewBackend value);
// The line shown under the back-end picker.
QString description(PreviewBackend value);

QString rawValue(ScrollDirection value);
std::optional<ScrollDirection> scrollDirectionFromRawValue(QStringView raw);
std::span<const ScrollDirection> scrollDirectionCases();
QString displayName(ScrollDirection value);

QString rawValue(StickyCollapseSnap value);
std::optional<StickyCollapseSnap> stickyCollapseSnapFromRawValue(QStringView raw);
std::span<const StickyCollapseSnap> stickyCollapseSnapCases();
QString displayName(StickyCollapseSnap value);
