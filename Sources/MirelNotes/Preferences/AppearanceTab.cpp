/*
 * Builds the tab as a column of sections whose rows are bound straight to AppPreferences, so a row
 * needs no handler of its own here. Enum settings go through choiceIndex(), which ties a position
 * in a list of choices to the stored value. Some rows are kept as members, and
 * showConditionalRows() shows or hides them once at the start and again whenever the preferences
 * report a change. Launch at login is the exception to direct binding: its write passes through
 * setLaunchAtLogin(), which also changes the system's login entry and undoes the setting on
 * failure.
 */
#include "AppearanceTab.h"

#include "AppearanceLabels.h"
#include "ChoiceBinding.h"
#include "PreferencesSection.h"
#include "SettingPopUp.h"
#include "SettingRadioGroup.h"
#include "SteppedSlider.h"
#include "SwitchRow.h"
#include "ThemeList.h"

#include "MirelNotes/Platform/LoginItem.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QMessageBox>
#include <QVBoxLayout>

#include <span>

namespace {

const QString appearanceLogCategory = QStringLiteral("app");
constexpr int awningStyleIndent = 16;

// Builds the binding from a getter, a setter and a signal named after the getter: theme needs
// themeChanged. It uses m_prefs, so it works only inside the tab's member functions.
#define APPEARANCE_SETTING(name, setter) \
    bindSetting(m_prefs, &AppPreferences::name, &AppPreferences::setter, &AppPreferences::name##Changed)

// Returns the row with its own type, so that a new row can be named and handed to add() in one
// expression.
template <typename Row>
Row* namedRow(Row* row, const char* name)
{
    row->setObjectName(QLatin1String(name));
    return row;
}

// Keeps the order of the list, so a name's position equals its choice's position. Pass the same
// list to choiceIndex(), or a picked name would store a different choice.
template <typename Choice>
QStringList namesOfChoices(const QList<Choice>& choices)
{
    QStringList names;
    for (const Choice choice : choices)
        names.append(displayName(choice));
    return names;
}

// Copies the cases into a list of its own, in the order the span gives them.
template <typename Choice>
QList<Choice> casesInOrder(std::span<const Choice> cases)
{
    return QList<Choice>(cases.begin(), cases.end());
}

// Every material but `opaque`, which this tab does not offer.
QList<WindowMaterial> offeredMaterials()
{
    QList<WindowMaterial> materials;
    for (const WindowMaterial material : windowMaterialCases()) {
        if (material != WindowMaterial::opaque)
            materials.append(material);
    }
    return materials;
}

} // namespace

AppearanceTab::AppearanceTab(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(18);
    // A braced list is evaluated from left to right, so this order is both the order of building
    // and the order on screen. All six sections exist before the first is added.
    for (PreferencesSection* section : {themeSection(), editorSection(), pullTabSection(), borderSection(),
                                        scrollTriggerSection(), systemSection()})
        column->addWidget(section);
    column->addStretch(1);
    // Must come after the section builders, since it dereferences row pointers that are null until
    // editorSection() and pullTabSection() have run.
    showConditionalRows();
    connect(&m_prefs, &AppPreferences::changed, this, &AppearanceTab::showConditionalRows);
}

PreferencesSection* AppearanceTab::themeSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Theme"), this);
    section->add(namedRow(new ThemeList(APPEARANCE_SETTING(theme, setTheme), &section->panel()), "theme"));
    return section;
}

PreferencesSection* AppearanceTab::editorSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Editor"), this);
    QWidget* panel = &section->panel();
    section->add(namedRow(new SwitchRow(QStringLiteral("Window transparency"),
                                     APPEARANCE_SETTING(windowTransparent, setWindowTransparent), panel),
                       "windowTransparent"));
    section->add(namedRow(new SwitchRow(QStringLiteral("Document transparency"),
                                     APPEARANCE_SETTING(documentTransparent, setDocumentTransparent), panel),
                       "documentTransparent"));
    section->add(namedRow(new SwitchRow(QStringLiteral("Floating windows transparency"),
                                     APPEARANCE_SETTING(floatingTransparent, setFloatingTransparent), panel),
                       "floatingTransparent"));
    // One filtered list serves both the names and the index binding. Taking either from
    // windowMaterialCases() instead would put the positions out of step from the place of `opaque`
    // onwards.
    const QList<WindowMaterial> materials = offeredMaterials();
    m_materialPicker = section->add(namedRow(
        new SettingPopUp(QStringLiteral("Transparency level"), namesOfChoices(materials),
                         choiceIndex(APPEARANCE_SETTING(windowMaterial, setWindowMaterial), materials), panel),
        "windowMaterial"));
    section->addDivider();
    section->add(namedRow(new SwitchRow(QStringLiteral("Tint background with tab group color"),
                                     APPEARANCE_SETTING(tintEditorBackground, setTintEditorBackground), panel),
                       "tintEditorBackground"));
    section->add(namedRow(new SwitchRow(QStringLiteral("Floating note border in tab group color"),
                                     APPEARANCE_SETTING(stickyNoteBorder, setStickyNoteBorder), panel),
                       "stickyNoteBorder"));
    section->addDivider();
    const QList<StickyCollapseSnap> snaps = casesInOrder(stickyCollapseSnapCases());
    section->add(namedRow(new SettingPopUp(QStringLiteral("Collapse snaps to the top of the screen"), namesOfChoices(snaps),
                                           choiceIndex(APPEARANCE_SETTING(stickyCollapseSnap, setStickyCollapseSnap),
                                                       snaps),
                                           panel),
                          "stickyCollapseSnap"));
    return section;
}

PreferencesSection* AppearanceTab::pullTabSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Pull tab"), this);
    QWidget* panel = &section->panel();
    section->add(namedRow(new SwitchRow(QStringLiteral("Awning style (striped by group color)"),
                                     APPEARANCE_SETTING(awningPullTab, setAwningPullTab), panel),
                       "awningPullTab"));
    const QList<AwningStyle> styles = casesInOrder(awningStyleCases());
    // These labels are written by hand and matched to awningStyleCases() by position alone. Adding
    // or reordering a style there means changing this list in the same way, or a label would
    // select another style.
    m_awningStyle = section->add(namedRow(
        new SettingRadioGroup({},
                              {QStringLiteral("Stripes only"), QStringLiteral("Pull tab below stripes"),
                               QStringLiteral("Pull tab behind stripes"),
                               QStringLiteral("Pull tab behind stripes (compact)")},
                              choiceIndex(APPEARANCE_SETTING(awningStyle, setAwningStyle), styles),
                              awningStyleIndent, panel),
        "awningStyle"));
    // Runs from 12 to 60 in steps of 2, so values picked on a step are whole and the truncating
    // label loses nothing.
    m_awningTabWidth = section->add(namedRow(new SteppedSlider({}, {12, 60, 2},
                                                            APPEARANCE_SETTING(awningTabWidth, setAwningTabWidth),
                                                            {AppearanceLabels::tabWidth, 110, true}, panel),
                                          "awningTabWidth"));
    // The setting is a fraction from 0 to 1 and only the label turns it into a percentage: 0.35
    // reads "Inactive opacity: 35%".
    m_awningInactiveOpacity = section->add(
        namedRow(new SteppedSlider({}, {0, 1, 0.05}, APPEARANCE_SETTING(awningInactiveOpacity, setAwningInactiveOpacity),
                                {AppearanceLabels::inactiveOpacity, 140, true}, panel),
              "awningInactiveOpacity"));
    return section;
}

PreferencesSection* AppearanceTab::borderSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Window border"), this);
    // Half-point steps need the label with one decimal; a truncating one would show 0.5 as 0.
    section->add(namedRow(new SteppedSlider(QStringLiteral("Thickness"), {0, 12, 0.5},
                                         APPEARANCE_SETTING(chromeBorderWidth, setChromeBorderWidth),
                                         {AppearanceLabels::borderThickness, 40, false}, &section->panel()),
                       "chromeBorderWidth"));
    section->addNote(QStringLiteral("Accent-colored border around the shade panel. Set to 0 to disable."));
    return section;
}

PreferencesSection* AppearanceTab::scrollTriggerSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Scroll trigger"), this);
    const QList<ScrollDirection> directions = casesInOrder(scrollDirectionCases());
    section->add(namedRow(new SettingRadioGroup(QStringLiteral("Direction"), namesOfChoices(directions),
                                             choiceIndex(APPEARANCE_SETTING(scrollDirection, setScrollDirection),
                                                         directions),
                                             0, &section->panel()),
                       "scrollDirection"));
    section->addNote(QStringLiteral(
        "Auto detects mouse vs trackpad separately and always triggers on a physical pull-down gesture."));
    section->add(namedRow(new SteppedSlider(QStringLiteral("Zone depth"), {0, 64, 1},
                                         APPEARANCE_SETTING(triggerPadding, setTriggerPadding),
                                         {AppearanceLabels::zoneDepth, 34, false}, &section->panel()),
                       "triggerPadding"));
    return section;
}

PreferencesSection* AppearanceTab::systemSection()
{
    auto* section = new PreferencesSection(QStringLiteral("System"), this);
    const ValueBinding<bool> setting = APPEARANCE_SETTING(launchAtStartup, setLaunchAtStartup);
    // Reading and observing stay those of the plain setting, so the switch still follows the
    // stored value, including when a failed change is undone. Only the write is replaced, because
    // the setter alone would leave the login entry untouched.
    const ValueBinding<bool> launch{setting.get, [this](const bool& on) { setLaunchAtLogin(on); }, setting.observe};
    section->add(namedRow(new SwitchRow(QStringLiteral("Launch at login"), launch, &section->panel()), "launchAtStartup"));
    return section;
}

#undef APPEARANCE_SETTING

// Only visibility changes here; the values of hidden rows stay stored. The material picker needs
// any one of the three transparencies. The opacity slider needs the awning and one of the two Alt
// styles, so with the awning on and another style chosen the tab width shows without it.
void AppearanceTab::showConditionalRows()
{
    m_materialPicker->setVisible(m_prefs.windowTransparent() || m_prefs.documentTransparent()
                                 || m_prefs.floatingTransparent());
    const bool awning = m_prefs.awningPullTab();
    m_awningStyle->setVisible(awning);
    m_awningTabWidth->setVisible(awning);
    const AwningStyle style = m_prefs.awningStyle();
    m_awningInactiveOpacity->setVisible(
        awning && (style == AwningStyle::stripesWithPullTabAlt || style == AwningStyle::stripesWithPullTabAlt2));
}

void AppearanceTab::setLaunchAtLogin(bool on)
{
    // Read before the setter runs, as it serves twice: to tell whether anything changed, and as
    // the value to go back to.
    const bool previous = m_prefs.launchAtStartup();
    m_prefs.setLaunchAtStartup(on);
    // With no change the login entry is left alone, so it is neither registered nor removed a
    // second time.
    if (previous == on)
        return;
    const LoginItem item;
    const LoginItem::Result result = on ? item.registerItem() : item.unregisterItem();
    if (result.ok)
        return;
    // Goes straight to the preference and not through this method, which would try the opposite
    // change to the login entry. For example, off to on with a failed registerItem() ends with the
    // setting off, a warning in the log and a message box.
    m_prefs.setLaunchAtStartup(previous);
    // Both texts go into a single arg() call, which fills the places in one pass, so a "%1" inside
    // the error text is not taken for a placeholder.
    AppLogger::log(QStringLiteral("Launch at login could not be turned %1: %2")
                       .arg(on ? QStringLiteral("on") : QStringLiteral("off"), result.error),
                   appearanceLogCategory, LogEntry::Level::warning);
    showLoginItemError(result.error);
}

// open() returns at once and leaves the box modal to the preferences window. The box therefore
// lives on the heap and deletes itself when closed; a local one would be destroyed as this method
// returns.
void AppearanceTab::showLoginItemError(const QString& error)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Launch at login"),
                                QStringLiteral("The login setting could not be changed."), QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("loginItemError"));
    box->setInformativeText(error);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
