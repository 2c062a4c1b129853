/*
 * Checks which folder texts are accepted and how the text field applies that rule while someone
 * types. The table calls the static accepts() without a widget; the other tests bind a field to a
 * preference through its getter, setter and change signal, and send it keys. Accepted text is
 * stored at once, while refused text stays in the field in red and the preference keeps the last
 * accepted value. Because storing happens at each key, expected values depend on the texts passed
 * through on the way.
 */
#include "MirelNotes/Preferences/AttachmentFolderField.h"

#include "PreferencesControlsFixture.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct AttachmentTextCase {
    QString text;
    bool accepted;
};

// Leading spaces do not hide an absolute path, and blank text passes like empty text. A ".." is
// refused as a whole path part, even in "img/.." which stays inside, and also between backslashes,
// but "..a" is an ordinary name. A name of 255 characters passes and one of 256 fails; the "a/"
// case shows that an overlong second part is refused too.
const AttachmentTextCase attachmentTextCases[] = {
    {QStringLiteral("_img"), true},
    {QStringLiteral("assets"), true},
    {QStringLiteral("media/images/2024"), true},
    {QStringLiteral("./img"), true},
    {QStringLiteral("img/"), true},
    {QStringLiteral(" img "), true},
    {QStringLiteral("..a"), true},
    {QStringLiteral(""), true},
    {QStringLiteral("/tmp/outside"), false},
    {QStringLiteral("  /tmp"), false},
    {QStringLiteral("/"), false},
    {QStringLiteral(".."), false},
    {QStringLiteral("../img"), false},
    {QStringLiteral("img/../../etc"), false},
    {QStringLiteral("img/.."), false},
    {QStringLiteral("img\\..\\x"), false},
    {QString(QChar(0)), false},
    {QStringLiteral("img") + QChar(0) + QStringLiteral("x"), false},
    {QStringLiteral("a\nb"), false},
    {QString(255, QLatin1Char('a')), true},
    {QString(256, QLatin1Char('a')), false},
    {QStringLiteral("a/") + QString(300, QLatin1Char('b')), false},
    {QStringLiteral("   "), true},
};

TEST(AttachmentFolderText, RelativeFoldersOnly)
{
    for (const AttachmentTextCase& c : attachmentTextCases) {
        // Cut to 40 characters so the cases with hundreds of letters keep a failure message
        // readable.
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(AttachmentFolderField::accepts(c.text), c.accepted);
    }
}

class AttachmentFolderFieldTest : public PreferencesControlsTest {
protected:
    AttachmentFolderField& open()
    {
        return place(new AttachmentFolderField(bindSetting(*prefs, &AppPreferences::attachmentFolder,
                                                           &AppPreferences::setAttachmentFolder,
                                                           &AppPreferences::attachmentFolderChanged)));
    }
    void retype(AttachmentFolderField& field, const QString& text)
    {
        field.setFocus();
        field.selectAll();
        // With everything selected, one Backspace empties the field in a single edit. The
        // preference therefore passes through the empty text before the first typed character.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, text);
    }
};

TEST_F(AttachmentFolderFieldTest, EveryKeystrokeStoresTheText)
{
    AttachmentFolderField& field = open();
    EXPECT_EQ(field.text(), QStringLiteral("_img"));
    EXPECT_EQ(field.alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(field.width(), 120);
    QStringList stored;
    // Connected after open(), so the list holds only what typing causes.
    QObject::connect(prefs.get(), &AppPreferences::attachmentFolderChanged, &field,
                     [&](const QString& value) { stored << value; });
    retype(field, QStringLiteral("a/b"));
    // The first entry comes from the Backspace in retype(), and each of the three typed characters
    // adds one more.
    EXPECT_EQ(stored, QStringList({"", "a", "a/", "a/b"}));
    EXPECT_EQ(prefs->attachmentFolder(), QStringLiteral("a/b"));
    EXPECT_FALSE(field.isRefused());
}

TEST_F(AttachmentFolderFieldTest, AnOutsidePathTurnsRedAndKeepsTheLastGoodValue)
{
    AttachmentFolderField& field = open();
    retype(field, QStringLiteral("/etc"));
    EXPECT_TRUE(field.isRefused());
    EXPECT_FALSE(field.toolTip().isEmpty());
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(0xff, 0x5f, 0x57));
    // Clearing stored the empty text; "/", "/e", "/et" and "/etc" were then all refused, so
    // nothing replaced it.
    EXPECT_EQ(prefs->attachmentFolder(), QStringLiteral("")) << "the empty text was the last accepted one";
    EXPECT_EQ(field.text(), QStringLiteral("/etc")) << "the typed text stays for mending";

    retype(field, QStringLiteral("img/.."));
    EXPECT_TRUE(field.isRefused());
    EXPECT_EQ(prefs->attachmentFolder(), QStringLiteral("img/.")) << "\"img/.\" was typed on the way";
    field.window()->grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-editor-attachment-refused")));

    // Two Backspaces take "img/.." back to "img/", which is accepted again, and typing "shots"
    // completes "img/shots".
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, QStringLiteral("shots"));
    EXPECT_FALSE(field.isRefused());
    EXPECT_TRUE(field.toolTip().isEmpty());
    // Matching the host's colour shows that the red was taken away again, not replaced by some
    // fixed text colour.
    EXPECT_EQ(field.palette().color(QPalette::Text), host->palette().color(QPalette::Text));
    EXPECT_EQ(prefs->attachmentFolder(), QStringLiteral("img/shots"));
}

TEST_F(AttachmentFolderFieldTest, ClearingStoresTheEmptyFolder)
{
    AttachmentFolderField& field = open();
    field.setFocus();
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_FALSE(field.isRefused());
    EXPECT_EQ(prefs->attachmentFolder(), QString());
    // A removed key would give an invalid QVariant, which differs from one holding an empty
    // string.
    EXPECT_EQ(store->object(QStringLiteral("attachmentFolder")), QVariant(QString())) << "stored, not removed";
}

TEST_F(AttachmentFolderFieldTest, AStoredOutsideValueShowsRefusedWithoutAWrite)
{
    // The setter takes the text without applying the field's rule, so a refused value can already
    // be stored when the field opens.
    prefs->setAttachmentFolder(QStringLiteral("../up"));
    // Created after the first write and before the field opens. The final count of one is the
    // "fine" write alone, so neither showing a value nor following a change writes back.
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    AttachmentFolderField& field = open();
    EXPECT_EQ(field.text(), QStringLiteral("../up"));
    EXPECT_TRUE(field.isRefused());
    prefs->setAttachmentFolder(QStringLiteral("fine"));
    EXPECT_EQ(field.text(), QStringLiteral("fine"));
    EXPECT_FALSE(field.isRefused());
    EXPECT_EQ(writes.count(), 1);
}

} // namespace
