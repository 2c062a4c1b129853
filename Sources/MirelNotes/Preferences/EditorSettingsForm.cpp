/*
 * Builds a scrolling-free column of titled sections, where each control is given a binding made
 * from a setting's getter, setter and change signal. Data therefore runs straight between a
 * control and the preferences object, and the form keeps no copy of a value. Small helpers name
 * the rows, turn enum cases into lists and make captions and titled rows. Each section method
 * creates its section, fills its panel and returns it for the constructor to place. Three widgets
 * are remembered in members because their visibility or text follows another setting, so the
 * sections must exist before those rows are first updated.
 */
#include "EditorSettingsForm.h"

#include "AdaptiveColorRow.h"
#include "AttachmentFolderField.h"
#include "AutoContinueRow.h"
#include "CheckboxStylePicker.h"
#include "ChoiceBinding.h"
#include "EditorBindings.h"
#include "EditorLabels.h"
#include "FontPickerButton.h"
#include "LineHeightField.h"
#include "ModeToggleRow.h"
#include "PreferencesSection.h"
#include "PreferencesStyle.h"
#include "PreviewBackendLabels.h"
#include "SettingPopUp.h"
#include "SettingRadioGroup.h"
#include "SettingStepper.h"
#include "SwitchRow.h"

#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Ui/LiteralAmpersands.h"
#include "MirelNotes/Ui/SegmentedPicker.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <span>

namespace {

// Pastes the setting's name into its getter and its change signal: editorMargin gives
// &AppPreferences::editorMargin and &AppPreferences::editorMarginChanged. The setter is passed
// separately because its name differs in capitalisation. The macro uses m_prefs, so it works only
// inside the form's member functions, and it is undefined again after the last section.
#define EDITOR_SETTING(name, setter) \
    bindSetting(m_prefs, &AppPreferences::name, &AppPreferences::setter, &AppPreferences::name##Changed)

// Returns the pointer with its own type, so a row can be created, named and added in one
// expression, or still be assigned to a typed member afterwards.
template <typename Row>
Row* editorRow(Row* row, const char* name)
{
    row->setObjectName(QLatin1String(name));
    return row;
}

// Copies the span into a QList, the form in which the sections hand the same cases to both
// editorChoiceNames and choiceIndex.
template <typename Choice>
QList<Choice> editorCases(std::span<const Choice> cases)
{
    return QList<Choice>(cases.begin(), cases.end());
}

// Keeps the order of the choices, so position i in the names and position i in the choices mean
// the same case. Callers rely on this when they pass the names to a control and the choices to
// choiceIndex.
template <typename Choice>
QStringList editorChoiceNames(const QList<Choice>& choices)
{
    QStringList names;
    for (const Choice choice : choices)
        names.append(displayName(choice));
    return names;
}

// A title on the left and a control on the right, as a labelled picker shows.
QWidget* editorTitledRow(const QString& title, QWidget* control, QWidget* parent)
{
    // The row becomes the parent of both label and control, so they are shown, hidden and
    // destroyed together with it.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // A label with a buddy treats an ampersand as a shortcut marker, so the title goes through
    // literalAmpersands first.
    auto* label = new QLabel(literalAmpersands(title), row);
    label->setFont(PreferencesStyle::body());
    label->setBuddy(control);
    // The control arrives with the section's panel as its parent and is moved into the row here.
    control->setParent(row);
    layout->addWidget(label);
    // The stretch of 1 gives the control the width that the label leaves.
    layout->addWidget(control, 1);
    return row;
}

// Wrapping lets a long caption grow in height instead of forcing the column wider. The text may be
// empty at first, as it is for the back end's description, which is filled in later.
QLabel* editorCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(PreferencesStyle::caption());
    label->setWordWrap(true);
    PreferencesStyle::setTone(*label, PreferencesStyle::Tone::secondary);
    return label;
}

} // namespace

// The form and its bindings refer to the preferences object, so that object must outlive the form.
EditorSettingsForm::EditorSettingsForm(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // A braced list is evaluated from left to right, so the sections are created in the order in
    // which they appear. The whole list is built before the loop starts, and with it the three
    // widgets that showDependentRows uses.
    for (PreferencesSection* section :
         {editorSection(), checkboxesSection(), lineNumbersSection(), whitespaceSection(), autoContinueSection(),
          bodyFontSection(), monoFontSection(), codeBlocksSection(), imagesSection(), headingFontSection(),
          tableFontSection(), previewBackendSection(), keyboardSection(), newNotesSection()})
        column->addWidget(section);
    // The stretch takes up spare height at the bottom, so the sections stay together at the top
    // when the form is taller than they need.
    column->addStretch(1);
    // This first call sets the rows from the current settings, since the signals connected below
    // report only later changes. It must come after the sections are built, because it uses their
    // widgets without a null check.
    showDependentRows();
    connect(&m_prefs, &AppPreferences::useSystemCheckboxChanged, this, &EditorSettingsForm::showDependentRows);
    connect(&m_prefs, &AppPreferences::previewBackendChanged, this, &EditorSettingsForm::showDependentRows);
}

// The margin binding goes straight to the stepper, without the wholePoints wrapper that the font
// sizes need for their stored doubles.
PreferencesSection* EditorSettingsForm::editorSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Editor"), this);
    section->add(editorRow(new SettingStepper(EditorLabels::margin, {8, 80, 4}, EDITOR_SETTING(editorMargin, setEditorMargin),
                                              &section->panel()),
                           "editorMargin"));
    return section;
}

PreferencesSection* EditorSettingsForm::checkboxesSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Checkboxes"), this);
    QWidget* panel = &section->panel();
    // The picker works with a position and the setting with a bool, and the list joins them:
    // position 0, "Desktop style", is true and position 1, "Custom", is false. Titles and list
    // must be reordered together.
    auto* render = editorRow(new SegmentedPicker({QStringLiteral("Desktop style"), QStringLiteral("Custom")},
                                                 choiceIndex(EDITOR_SETTING(useSystemCheckbox, setUseSystemCheckbox),
                                                             QList<bool>{true, false}),
                                                 PreferencesStyle::body(), panel),
                             "useSystemCheckbox");
    section->add(editorTitledRow(QStringLiteral("Render"), render, panel));
    // The help and the style picker are both added here, and showDependentRows leaves just one of
    // them visible. add returns the widget it was given, which is how the members get their
    // pointers.
    m_systemCheckboxHelp = section->add(editorRow(
        editorCaption(QStringLiteral("Uses the desktop style's checkbox. Three states: [ ] unchecked \u00b7 "
                                     "[x] checked \u00b7 [-] mixed."),
                panel),
        "systemCheckboxHelp"));
    // One picker edits two settings, the style and the colour mode, so it takes two bindings. The
    // first tab group colour is passed along with them, which requires that list to have at least
    // one entry.
    m_checkboxStylePicker = section->add(editorRow(
        new CheckboxStylePicker(EDITOR_SETTING(checkboxStyle, setCheckboxStyle),
                                EDITOR_SETTING(checkboxColorMode, setCheckboxColorMode),
                                AppPreferences::tabGroupColors()[0].normal, panel),
        "checkboxStyle"));
    // This switch and its caption do not depend on the render choice, so they stay visible in both
    // cases.
    section->add(editorRow(new SwitchRow(QStringLiteral("Track parent checkbox state ([-])"),
                                         EDITOR_SETTING(parentCheckboxTracking, setParentCheckboxTracking), panel),
                           "parentCheckboxTracking"));
    section->add(editorCaption(QStringLiteral("Parent checkboxes auto-update: [x] all done \u00b7 [-] partial \u00b7 [ ] none"),
                         panel));
    return section;
}

// The three modes have separate settings, so switching line numbers in one leaves the other two as
// they were.
PreferencesSection* EditorSettingsForm::lineNumbersSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Line numbers"), this);
    QWidget* panel = &section->panel();
    section->add(editorRow(new ModeToggleRow(QStringLiteral("Raw mode"),
                                             EDITOR_SETTING(lineNumbersInRaw, setLineNumbersInRaw), panel),
                           "lineNumbersInRaw"));
    section->add(editorRow(new ModeToggleRow(QStringLiteral("Edit mode"),
                                             EDITOR_SETTING(lineNumbersInEdit, setLineNumbersInEdit), panel),
                           "lineNumbersInEdit"));
    section->add(editorRow(new ModeToggleRow(QStringLiteral("Read-only"),
                                             EDITOR_SETTING(lineNumbersInReadOnly, setLineNumbersInReadOnly), panel),
                           "lineNumbersInReadOnly"));
    return section;
}

// Uses the same three modes as the line numbers, again with one setting for each, and ends with a
// key to the two marks: a middle dot for a space and an arrow for a tab.
PreferencesSection* EditorSettingsForm::whitespaceSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Show whitespace"), this);
    QWidget* panel = &section->panel();
    section->add(editorRow(new ModeToggleRow(QStringLiteral("Raw mode"),
                                             EDITOR_SETTING(showWhitespaceInRaw, setShowWhitespaceInRaw), panel),
                           "showWhitespaceInRaw"));
    section->add(editorRow(new ModeToggleRow(QStringLiteral("Edit mode"),
                                             EDITOR_SETTING(showWhitespaceInEdit, setShowWhitespaceInEdit), panel),
                           "showWhitespaceInEdit"));
    section->add(editorRow(new ModeToggleRow(QStringLiteral("Read-only"),
                                             EDITOR_SETTING(showWhitespaceInReadOnly, setShowWhitespaceInReadOnly),
                                             panel),
                           "showWhitespaceInReadOnly"));
    section->add(editorCaption(QStringLiteral("\u00b7 space  \u2192 tab"), panel));
    return section;
}

PreferencesSection* EditorSettingsForm::autoContinueSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Auto-continue on Return"), this);
    QWidget* panel = &section->panel();
    // The same four bindings serve the "All" switch and the single rows, so they act on the same
    // settings. With three kinds on and one off, "All" reads off; switching it on stores true into
    // all four, including the three that were already on.
    const QList<ValueBinding<bool>> kinds = EditorBindings::autoContinueSettings(m_prefs);
    section->add(editorRow(new SwitchRow(QStringLiteral("All"), EditorBindings::allOf(kinds), panel), "autoContinueAll"));
    // These rows are matched to the bindings by position alone. They must follow the order in
    // which autoContinueSettings returns its list, or a label would switch another kind of line.
    const struct {
        const char* name;
        QString label;
        QString examples;
    } rows[] = {
        {"autoContinueLists", QStringLiteral("Lists"), QStringLiteral("1.  -  *")},
        {"autoContinueCheckboxLists", QStringLiteral("Lists with checkboxes"), QStringLiteral("1. [x]  - [x]  * [x]")},
        {"autoContinueCheckboxes", QStringLiteral("Checkboxes"), QStringLiteral("[ ]  [x]")},
        {"autoContinueBlockquotes", QStringLiteral("Blockquotes & callouts"), QStringLiteral(">  > [!NOTE]")},
    };
    // The loop is bounded by the number of bindings, so the table above needs an entry for each of
    // them; a kind added to autoContinueSettings needs a row here too.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        section->add(editorRow(new AutoContinueRow(rows[i].label, rows[i].examples, kinds.at(i), panel), rows[i].name));
    return section;
}

// The family and the size are separate settings with separate controls, so a change to one does
// not write the other.
PreferencesSection* EditorSettingsForm::bodyFontSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Body font"), this);
    QWidget* panel = &section->panel();
    section->add(editorRow(new FontPickerButton(EDITOR_SETTING(bodyFontName, setBodyFontName), installedFontFamilies,
                                                RenderPalette::resolvedFamily, panel),
                           "bodyFontName"));
    // The limits 10 and 32 are given twice because they act on different values: the stepper
    // bounds the whole number it shows, and wholePoints bounds the stored double. A stored 31.5
    // reads 31; a step up would make it 32.5, which is held at 32. Change both pairs together.
    section->add(editorRow(new SettingStepper(EditorLabels::fontSize, {10, 32, 1},
                                              EditorBindings::wholePoints(EDITOR_SETTING(bodyFontSize, setBodyFontSize),
                                                                          10, 32),
                                              panel),
                           "bodyFontSize"));
    return section;
}

// Built like the body font, but with the range 8 to 24, which again has to match in the stepper
// and in wholePoints.
PreferencesSection* EditorSettingsForm::monoFontSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Monospace font"), this);
    QWidget* panel = &section->panel();
    section->add(editorRow(new FontPickerButton(EDITOR_SETTING(monoFontName, setMonoFontName), installedFontFamilies,
                                                RenderPalette::resolvedFamily, panel),
                           "monoFontName"));
    section->add(editorRow(new SettingStepper(EditorLabels::fontSize, {8, 24, 1},
                                              EditorBindings::wholePoints(EDITOR_SETTING(monoFontSize, setMonoFontSize),
                                                                          8, 24),
                                              panel),
                           "monoFontSize"));
    return section;
}

PreferencesSection* EditorSettingsForm::codeBlocksSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Code blocks"), this);
    QWidget* panel = &section->panel();
    section->add(editorRow(new SwitchRow(QStringLiteral("Soft wrap"), EDITOR_SETTING(codeBlockSoftWrap, setCodeBlockSoftWrap),
                                         panel),
                           "codeBlockSoftWrap"));
    // The lower limit has to stay 0, because that is the value codeWidth titles "No limit". One
    // step up from there gives a limit of 10 characters, and the highest is 240.
    section->add(editorRow(new SettingStepper(EditorLabels::codeWidth, {0, 240, 10},
                                              EDITOR_SETTING(codeBlockMaxWidth, setCodeBlockMaxWidth), panel),
                           "codeBlockMaxWidth"));
    section->add(editorRow(new SwitchRow(QStringLiteral("Language header"),
                                         EDITOR_SETTING(codeBlockShowLangHeader, setCodeBlockShowLangHeader), panel),
                           "codeBlockShowLangHeader"));
    section->add(lineHeightRow(panel));
    // The list is kept in a local because the names and the position mapping must come from the
    // same order of cases.
    const QList<CodeColorScope> scopes = editorCases(codeColorScopeCases());
    section->add(editorRow(new SettingRadioGroup(QStringLiteral("Apply to"), editorChoiceNames(scopes),
                                                 choiceIndex(EDITOR_SETTING(codeColorScope, setCodeColorScope), scopes),
                                                 0, panel),
                           "codeColorScope"));
    // Each of the four colour rows gets its setting's binding and the matching default from
    // AppPreferences, so no default colour is repeated in the form.
    section->add(editorRow(new AdaptiveColorRow(QStringLiteral("Inline colour"),
                                                EDITOR_SETTING(inlineCodeColor, setInlineCodeColor),
                                                AppPreferences::defaultInlineCodeColor(), panel),
                           "inlineCodeColor"));
    section->add(editorRow(new AdaptiveColorRow(QStringLiteral("Inline background"),
                                                EDITOR_SETTING(inlineCodeBgColor, setInlineCodeBgColor),
                                                AppPreferences::defaultInlineCodeBgColor(), panel),
                           "inlineCodeBgColor"));
    section->add(editorRow(new AdaptiveColorRow(QStringLiteral("Fence colour"),
                                                EDITOR_SETTING(fenceCodeColor, setFenceCodeColor),
                                                AppPreferences::defaultFenceCodeColor(), panel),
                           "fenceCodeColor"));
    section->add(editorRow(new AdaptiveColorRow(QStringLiteral("Fence background"),
                                                EDITOR_SETTING(fenceCodeBgColor, setFenceCodeBgColor),
                                                AppPreferences::defaultFenceCodeBgColor(), panel),
                           "fenceCodeBgColor"));
    return section;
}

// The stepper and, beside it, the number field; both show the stored value.
QWidget* EditorSettingsForm::lineHeightRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both controls are built from this one binding, so an edit in either is stored in the same
    // setting and the other follows its change signal.
    const ValueBinding<double> lineHeight = EDITOR_SETTING(codeBlockLineHeight, setCodeBlockLineHeight);
    // The title ignores its value because the field beside it shows the number. The range 90 to
    // 200 is in hundredths, so it stands for line heights of 0.90 to 2.00, and a step of 5 is
    // 0.05: a stored 1.4 reads 140, and stepping up to 145 stores 1.45.
    layout->addWidget(editorRow(new SettingStepper([](qint64) { return QStringLiteral("Line height:"); }, {90, 200, 5},
                                                   EditorBindings::hundredths(lineHeight), row),
                                "codeBlockLineHeight"),
                      1);
    // The field takes the ratio itself, not hundredths. Its object name has a suffix so that it
    // can be told apart from the stepper for the same setting.
    layout->addWidget(editorRow(new LineHeightField(lineHeight, row), "codeBlockLineHeightField"));
    return row;
}

PreferencesSection* EditorSettingsForm::imagesSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Images"), this);
    QWidget* panel = &section->panel();
    section->add(attachmentFolderRow(panel));
    section->add(editorRow(new SettingStepper(EditorLabels::resizeStep, {8, 128, 8},
                                              EDITOR_SETTING(imageResizeStep, setImageResizeStep), panel),
                           "imageResizeStep"));
    // As with the other choices, one list supplies both the titles and the mapping from position
    // to mode, so a new case reaches both at once.
    const QList<MultiImageDropMode> modes = editorCases(multiImageDropModeCases());
    section->add(editorRow(new SettingRadioGroup(QStringLiteral("Multi-image drop"), editorChoiceNames(modes),
                                                 choiceIndex(EDITOR_SETTING(multiImageDropMode, setMultiImageDropMode),
                                                             modes),
                                                 0, panel),
                           "multiImageDropMode"));
    section->add(editorRow(new SwitchRow(QStringLiteral("Animate GIFs (in preview window)"),
                                         EDITOR_SETTING(animateGifs, setAnimateGifs), panel),
                           "animateGifs"));
    return section;
}

QWidget* EditorSettingsForm::attachmentFolderRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The field is created before its label because the label needs it as buddy; the order on
    // screen comes from the addWidget calls below.
    auto* field = editorRow(new AttachmentFolderField(EDITOR_SETTING(attachmentFolder, setAttachmentFolder), row),
                            "attachmentFolder");
    auto* label = new QLabel(QStringLiteral("Attachment folder"), row);
    label->setFont(PreferencesStyle::body());
    label->setBuddy(field);
    layout->addWidget(label);
    // The stretch sits between label and field, so the field is pushed to the right edge at its
    // own width, unlike the controls in editorTitledRow, which fill the row.
    layout->addStretch(1);
    layout->addWidget(field);
    return row;
}

// Headings have only a family here and no size. They also use resolvedHeadingFamily where the
// other font buttons use resolvedFamily.
PreferencesSection* EditorSettingsForm::headingFontSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Heading font"), this);
    section->add(editorRow(new FontPickerButton(EDITOR_SETTING(headingFontName, setHeadingFontName),
                                                installedFontFamilies, RenderPalette::resolvedHeadingFamily,
                                                &section->panel()),
                           "headingFontName"));
    return section;
}

// Tables have their own family and size, so changing the body font's settings does not write to
// them. The size limits 8 and 24 again appear in both the stepper and wholePoints.
PreferencesSection* EditorSettingsForm::tableFontSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Table font"), this);
    QWidget* panel = &section->panel();
    section->add(editorRow(new FontPickerButton(EDITOR_SETTING(tableFontName, setTableFontName), installedFontFamilies,
                                                RenderPalette::resolvedFamily, panel),
                           "tableFontName"));
    section->add(editorRow(new SettingStepper(EditorLabels::fontSize, {8, 24, 1},
                                              EditorBindings::wholePoints(EDITOR_SETTING(tableFontSize, setTableFontSize),
                                                                          8, 24),
                                              panel),
                           "tableFontSize"));
    section->add(editorRow(new SwitchRow(QStringLiteral("Row lines"), EDITOR_SETTING(showTableRowLines, setShowTableRowLines),
                                         panel),
                           "showTableRowLines"));
    section->add(editorRow(new SwitchRow(QStringLiteral("Column lines"),
                                         EDITOR_SETTING(showTableColumnLines, setShowTableColumnLines), panel),
                           "showTableColumnLines"));
    section->add(editorRow(new SwitchRow(QStringLiteral("Striped rows"),
                                         EDITOR_SETTING(tableStripedRows, setTableStripedRows), panel),
                           "tableStripedRows"));
    const QList<TableAutoFormat> formats = editorCases(tableAutoFormatCases());
    section->add(editorRow(new SettingPopUp(QStringLiteral("Auto-format"), editorChoiceNames(formats),
                                            choiceIndex(EDITOR_SETTING(tableAutoFormat, setTableAutoFormat), formats),
                                            panel),
                           "tableAutoFormat"));
    return section;
}

PreferencesSection* EditorSettingsForm::previewBackendSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Preview backend"), this);
    QWidget* panel = &section->panel();
    const QList<PreviewBackend> backends = editorCases(previewBackendCases());
    // The names are taken from PreviewBackendLabels, which also supplies the description shown
    // below the picker, and not through editorChoiceNames. They are appended in the order of the
    // list given to choiceIndex, so each segment selects the back end it names.
    QStringList names;
    for (const PreviewBackend backend : backends)
        names.append(PreviewBackendLabels::name(backend));
    auto* picker = editorRow(new SegmentedPicker(names,
                                                 choiceIndex(EDITOR_SETTING(previewBackend, setPreviewBackend), backends),
                                                 PreferencesStyle::body(), panel),
                             "previewBackend");
    section->add(editorTitledRow(QStringLiteral("Backend"), picker, panel));
    // The caption starts without text; showDependentRows fills it at the end of construction and
    // again whenever the back end changes.
    m_backendCaption = section->add(editorRow(editorCaption({}, panel), "previewBackendDescription"));
    return section;
}

PreferencesSection* EditorSettingsForm::keyboardSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Keyboard"), this);
    section->add(editorRow(new SwitchRow(QStringLiteral("Esc closes the shade"), EDITOR_SETTING(escToClose, setEscToClose),
                                         &section->panel()),
                           "escToClose"));
    return section;
}

// The pop-up works by position like the radio groups, with titles and cases drawn from the same
// list.
PreferencesSection* EditorSettingsForm::newNotesSection()
{
    auto* section = new PreferencesSection(QStringLiteral("New notes"), this);
    const QList<NewNoteNaming> namings = editorCases(newNoteNamingCases());
    section->add(editorRow(new SettingPopUp(QStringLiteral("Naming"), editorChoiceNames(namings),
                                            choiceIndex(EDITOR_SETTING(newNoteNaming, setNewNoteNaming), namings),
                                            &section->panel()),
                           "newNoteNaming"));
    return section;
}

#undef EDITOR_SETTING

// Reads the current settings instead of taking a signal's argument, so one slot can serve both
// signals as well as the direct call from the constructor. Repeating it with unchanged settings
// gives the same result.
void EditorSettingsForm::showDependentRows()
{
    const bool system = m_prefs.useSystemCheckbox();
    // The two calls use opposite values, so either the help or the style picker is shown, never
    // both. Hiding the picker does not touch the stored style or colour mode.
    m_systemCheckboxHelp->setVisible(system);
    m_checkboxStylePicker->setVisible(!system);
    m_backendCaption->setText(PreviewBackendLabels::description(m_prefs.previewBackend()));
}
