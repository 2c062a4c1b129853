/*
 * Checks the shortcode table and the three ways of asking it: exact look-up, a yes-or-no test and
 * a ranked search. The printed rows above all fix the table's contents, and explicit code-point
 * lists cover what the print cannot show, namely joiners and variation selectors. The look-up
 * tests then use the table itself as the reference, so that the separate isShortcode path must
 * agree with it for every key and for many near misses.
 */
#include "MirelNotesCore/Markdown/EmojiData.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The 420 rows as the shortcode list reads, shortcode then emoji,
// separated by ", " and closed by a full stop. The printed text leaves out the
// U+200D joiners of three sequences; the code-point lists below hold them.
const char* const printedRows =
    R"(smile 😄, laughing 😆, blush 😊, smiley 😃, relaxed ☺️, smirk 😏, heart_eyes 😍, kissing_heart 😘, )"
    R"(kissing 😗, kissing_closed_eyes 😚, flushed 😳, relieved 😌, satisfied 😆, grin 😁, wink 😉, )"
    R"(stuck_out_tongue_winking_eye 😜, stuck_out_tongue_closed_eyes 😝, stuck_out_tongue 😛, sleeping 😴, )"
    R"(worried 😟, frowning 😦, anguished 😧, open_mouth 😮, grimacing 😬, confused 😕, hushed 😯, )"
    R"(expressionless 😑, unamused 😒, sweat_smile 😅, sweat 😓, disappointed_relieved 😥, weary 😩, )"
    R"(tired_face 😫, cry 😢, sob 😭, joy 😂, astonished 😲, scream 😱, angry 😠, rage 😡, triumph 😤, sleepy 😪, )"
    R"(yum 😋, mask 😷, sunglasses 😎, dizzy_face 😵, imp 👿, smiling_imp 😈, neutral_face 😐, no_mouth 😶, )"
    R"(innocent 😇, alien 👽, yellow_heart 💛, blue_heart 💙, purple_heart 💜, heart ❤️, green_heart 💚, )"
    R"(broken_heart 💔, heartbeat 💓, heartpulse 💗, two_hearts 💕, revolving_hearts 💞, cupid 💘, )"
    R"(sparkling_heart 💖, sparkles ✨, star ⭐, star2 🌟, dizzy 💫, boom 💥, collision 💥, anger 💢, )"
    R"(exclamation ❗, question ❓, grey_exclamation ❕, grey_question ❔, zzz 💤, dash 💨, sweat_drops 💦, )"
    R"(notes 🎶, musical_note 🎵, fire 🔥, poop 💩, thumbsup 👍, +1 👍, thumbsdown 👎, -1 👎, ok_hand 👌, punch 👊, )"
    R"(fist ✊, v ✌️, wave 👋, hand ✋, raised_hand ✋, open_hands 👐, point_up ☝️, point_down 👇, point_left 👈, )"
    R"(point_right 👉, raised_hands 🙌, pray 🙏, point_up_2 👆, clap 👏, muscle 💪, metal 🤘, fu 🖕, walking 🚶, )"
    R"(runner 🏃, running 🏃, couple 👫, family 👪, two_men_holding_hands 👬, two_women_holding_hands 👭, )"
    R"(dancer 💃, bow 🙇, couplekiss 💏, couple_with_heart 💑, no_good 🙅, ok_woman 🙆, raising_hand 🙋, )"
    R"(person_with_pouting_face 🙎, person_frowning 🙍, haircut 💇, massage 💆, boy 👦, girl 👧, woman 👩, man 👨, )"
    R"(baby 👶, older_woman 👵, older_man 👴, skull 💀, ghost 👻, robot 🤖, dog 🐶, cat 🐱, mouse 🐭, hamster 🐹, )"
    R"(rabbit 🐰, bear 🐻, panda_face 🐼, koala 🐨, tiger 🐯, lion 🦁, cow 🐮, pig 🐷, frog 🐸, monkey_face 🐵, )"
    R"(see_no_evil 🙈, hear_no_evil 🙉, speak_no_evil 🙊, monkey 🐒, chicken 🐔, penguin 🐧, bird 🐦, )"
    R"(baby_chick 🐤, wolf 🐺, snail 🐌, bug 🐛, ant 🐜, bee 🐝, beetle 🐞, spider 🕷️, turtle 🐢, snake 🐍, )"
    R"(octopus 🐙, tropical_fish 🐠, fish 🐟, whale 🐳, whale2 🐋, dolphin 🐬, crocodile 🐊, leopard 🐆, tiger2 🐅, )"
    R"(dragon 🐉, dragon_face 🐲, unicorn 🦄, butterfly 🦋, fox 🦊, owl 🦉, bouquet 💐, cherry_blossom 🌸, )"
    R"(tulip 🌷, rose 🌹, sunflower 🌻, hibiscus 🌺, maple_leaf 🍁, leaves 🍃, fallen_leaf 🍂, herb 🌿, )"
    R"(mushroom 🍄, cactus 🌵, palm_tree 🌴, evergreen_tree 🌲, deciduous_tree 🌳, seedling 🌱, blossom 🌼, )"
    R"(ear_of_rice 🌾, shell 🐚, apple 🍎, green_apple 🍏, tangerine 🍊, lemon 🍋, cherries 🍒, grapes 🍇, )"
    R"(watermelon 🍉, strawberry 🍓, peach 🍑, melon 🍈, banana 🍌, pear 🍐, pineapple 🍍, sweet_potato 🍠, )"
    R"(eggplant 🍆, tomato 🍅, corn 🌽, pizza 🍕, hamburger 🍔, fries 🍟, hotdog 🌭, taco 🌮, burrito 🌯, )"
    R"(popcorn 🍿, ice_cream 🍦, doughnut 🍩, cookie 🍪, cake 🎂, birthday 🎂, chocolate_bar 🍫, candy 🍬, )"
    R"(lollipop 🍭, coffee ☕, tea 🍵, beer 🍺, beers 🍻, wine_glass 🍷, cocktail 🍸, tropical_drink 🍹, )"
    R"(champagne 🍾, soccer ⚽, basketball 🏀, football 🏈, baseball ⚾, tennis 🎾, volleyball 🏐, )"
    R"(rugby_football 🏉, trophy 🏆, medal 🏅, dart 🎯, golf ⛳, video_game 🎮, game_die 🎲, bowling 🎳, car 🚗, )"
    R"(taxi 🚕, bus 🚌, ambulance 🚑, fire_engine 🚒, police_car 🚓, truck 🚚, bike 🚲, airplane ✈️, rocket 🚀, )"
    R"(ship 🚢, boat ⛵, speedboat 🚤, helicopter 🚁, house 🏠, office 🏢, hospital 🏥, school 🏫, church ⛪, )"
    R"(tent ⛺, factory 🏭, castle 🏰, statue_of_liberty 🗽, rainbow 🌈, sun ☀️, sunny ☀️, cloud ☁️, )"
    R"(snowflake ❄️, umbrella ☂️, zap ⚡, tornado 🌪️, earth_americas 🌎, earth_asia 🌏, earth_africa 🌍, )"
    R"(moon 🌙, full_moon 🌕, new_moon 🌑, volcano 🌋, ocean 🌊, watch ⌚, iphone 📱, computer 💻, keyboard ⌨️, )"
    R"(desktop_computer 🖥️, printer 🖨️, camera 📷, tv 📺, radio 📻, telephone ☎️, phone ☎️, bulb 💡, )"
    R"(flashlight 🔦, candle 🕯️, book 📖, books 📚, notebook 📓, pencil ✏️, pen 🖊️, memo 📝, email 📧, )"
    R"(envelope ✉️, mailbox 📬, package 📦, gift 🎁, tada 🎉, balloon 🎈, confetti_ball 🎊, bell 🔔, )"
    R"(loud_sound 🔊, mute 🔇, key 🔑, lock 🔒, unlock 🔓, hammer 🔨, wrench 🔧, gear ⚙️, scissors ✂️, )"
    R"(paperclip 📎, pushpin 📌, mag 🔍, mag_right 🔎, link 🔗, hourglass ⌛, stopwatch ⏱️, alarm_clock ⏰, )"
    R"(calendar 📅, check ✅, white_check_mark ✅, ballot_box_with_check ☑️, heavy_check_mark ✔️, x ❌, )"
    R"(negative_squared_cross_mark ❎, heavy_multiplication_x ✖️, heavy_plus_sign ➕, heavy_minus_sign ➖, )"
    R"(heavy_division_sign ➗, warning ⚠️, no_entry ⛔, recycle ♻️, white_circle ⚪, black_circle ⚫, )"
    R"(red_circle 🔴, blue_circle 🔵, arrow_up ⬆️, arrow_down ⬇️, arrow_left ⬅️, arrow_right ➡️, )"
    R"(arrow_upper_left ↖️, arrow_upper_right ↗️, arrow_lower_left ↙️, arrow_lower_right ↘️, )"
    R"(left_right_arrow ↔️, arrows_counterclockwise 🔄, 100 💯, copyright ©️, registered ®️, tm ™️, )"
    R"(infinity ♾️, checkered_flag 🏁, triangular_flag_on_post 🚩, white_flag 🏳️, black_flag 🏴, )"
    R"(pirate_flag 🏴☠️, thinking 🤔, rolling_eyes 🙄, face_with_raised_eyebrow 🤨, nerd_face 🤓, )"
    R"(partying_face 🥳, shushing_face 🤫, zipper_mouth_face 🤐, money_mouth_face 🤑, hugs 🤗, )"
    R"(crossed_fingers 🤞, handshake 🤝, brain 🧠, eyes 👀, eye 👁️, tongue 👅, lips 👄, ear 👂, nose 👃, )"
    R"(palms_up_together 🤲, writing_hand ✍️, heart_on_fire ❤️🔥, mending_heart ❤️🩹, pleading_face 🥺, )"
    R"(hot_face 🥵, cold_face 🥶, woozy_face 🥴, exploding_head 🤯, cowboy_hat_face 🤠, clown_face 🤡, )"
    R"(lying_face 🤥, face_vomiting 🤮, sneezing_face 🤧, upside_down_face 🙃, slightly_smiling_face 🙂, )"
    R"(rofl 🤣, drooling_face 🤤, avocado 🥑, broccoli 🥦, coconut 🥥, croissant 🥐, pretzel 🥨, bagel 🥯, pie 🥧, )"
    R"(cupcake 🧁, salt 🧂.)";

// Builds text from numeric code points, so invisible ones such as U+200D and U+FE0F can be read in
// the source. A point above U+FFFF becomes two UTF-16 units.
QString codePoints(std::initializer_list<char32_t> points)
{
    QString result;
    for (char32_t point : points)
        result += QString::fromUcs4(&point, 1);
    return result;
}

// Rebuilds the rows in printed order, as a list and not a hash, so that a test can look at the
// first and last row and a repeated shortcode would not vanish unnoticed.
QList<std::pair<QString, QString>> parsePrintedRows()
{
    QString text = QString::fromUtf8(printedRows);
    // EXPECT and not ASSERT, because a fatal GoogleTest check can only be used in a function
    // returning void.
    EXPECT_TRUE(text.endsWith(u'.'));
    // Without this the last row would read as the salt emoji followed by a full stop.
    text.chop(1);
    QList<std::pair<QString, QString>> rows;
    // Every source line of printedRows but the last ends with ", ", so the concatenated literals
    // split into single rows. A line added without that ending would merge two rows.
    for (const QString& item : text.split(QStringLiteral(", "))) {
        // Shortcodes contain no space, so the first one separates the two parts: "smile 😄" gives
        // "smile" and the emoji.
        const qsizetype space = item.indexOf(u' ');
        rows.append({item.left(space), item.mid(space + 1)});
    }
    return rows;
}

// Keeps the order of the matches, which is what the search test is about.
QStringList shortcodes(const QList<EmojiData::Match>& matches)
{
    QStringList result;
    for (const EmojiData::Match& match : matches)
        result.append(match.shortcode);
    return result;
}

TEST(EmojiData, HoldsExactlyThePrintedRows)
{
    const auto rows = parsePrintedRows();
    // Stops the test on a wrong count, which also keeps first() and last() below from running on
    // an empty list. With distinct printed shortcodes, equal counts and a successful look-up of
    // each one leave no room for extra table rows.
    ASSERT_EQ(rows.size(), 420);
    EXPECT_EQ(EmojiData::table().size(), 420);
    const QString joiner = codePoints({0x200D});
    for (const auto& [shortcode, printed] : rows) {
        ASSERT_TRUE(EmojiData::table().contains(shortcode)) << shortcode.toStdString();
        // A copy, so removing the joiners below leaves the table untouched.
        QString stored = EmojiData::table().value(shortcode);
        // The printed rows lack the joiners, so they are taken out before comparing. Their exact
        // places are checked in TellingRowsHaveTheirCodePoints.
        stored.remove(joiner);
        EXPECT_EQ(stored, printed) << shortcode.toStdString();
    }
    EXPECT_EQ(rows.first().first, QStringLiteral("smile"));
    EXPECT_EQ(rows.last().first, QStringLiteral("salt"));
}

TEST(EmojiData, TellingRowsHaveTheirCodePoints)
{
    // Shortcodes that share an emoji stand in one entry, so changing only one of them fails. The
    // last three entries spell out the joined sequences: heart_on_fire, for example, is heart,
    // variation selector, joiner, fire.
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"smile"}, codePoints({0x1F604})},
        {{"salt"}, codePoints({0x1F9C2})},
        {{"laughing", "satisfied"}, codePoints({0x1F606})},
        {{"boom", "collision"}, codePoints({0x1F4A5})},
        {{"thumbsup", "+1"}, codePoints({0x1F44D})},
        {{"thumbsdown", "-1"}, codePoints({0x1F44E})},
        {{"hand", "raised_hand"}, codePoints({0x270B})},
        {{"runner", "running"}, codePoints({0x1F3C3})},
        {{"cake", "birthday"}, codePoints({0x1F382})},
        {{"sun", "sunny"}, codePoints({0x2600, 0xFE0F})},
        {{"telephone", "phone"}, codePoints({0x260E, 0xFE0F})},
        {{"check", "white_check_mark"}, codePoints({0x2705})},
        {{"pirate_flag"}, codePoints({0x1F3F4, 0x200D, 0x2620, 0xFE0F})},
        {{"heart_on_fire"}, codePoints({0x2764, 0xFE0F, 0x200D, 0x1F525})},
        {{"mending_heart"}, codePoints({0x2764, 0xFE0F, 0x200D, 0x1FA79})},
    };
    for (const auto& [names, emoji] : cases) {
        for (const QString& name : names)
            EXPECT_EQ(EmojiData::table().value(name), emoji) << name.toStdString();
    }
}

TEST(EmojiData, SelectorRowsAndSingleCodePointRows)
{
    // Emoji stored as one code point plus U+FE0F, the selector that asks for the colourful emoji
    // form of a character that may otherwise be drawn as plain text. Only the base point is
    // listed; the loop below appends the selector.
    const std::vector<std::pair<const char*, char32_t>> selectorRows{
        {"relaxed", 0x263A}, {"heart", 0x2764}, {"v", 0x270C}, {"point_up", 0x261D},
        {"spider", 0x1F577}, {"airplane", 0x2708}, {"sun", 0x2600}, {"sunny", 0x2600},
        {"cloud", 0x2601}, {"snowflake", 0x2744}, {"umbrella", 0x2602}, {"tornado", 0x1F32A},
        {"keyboard", 0x2328}, {"desktop_computer", 0x1F5A5}, {"printer", 0x1F5A8},
        {"telephone", 0x260E}, {"phone", 0x260E}, {"candle", 0x1F56F}, {"pencil", 0x270F},
        {"pen", 0x1F58A}, {"envelope", 0x2709}, {"gear", 0x2699}, {"scissors", 0x2702},
        {"stopwatch", 0x23F1}, {"ballot_box_with_check", 0x2611}, {"heavy_check_mark", 0x2714},
        {"heavy_multiplication_x", 0x2716}, {"warning", 0x26A0}, {"recycle", 0x267B},
        {"arrow_up", 0x2B06}, {"arrow_down", 0x2B07}, {"arrow_left", 0x2B05}, {"arrow_right", 0x27A1},
        {"arrow_upper_left", 0x2196}, {"arrow_upper_right", 0x2197}, {"arrow_lower_left", 0x2199},
        {"arrow_lower_right", 0x2198}, {"left_right_arrow", 0x2194}, {"copyright", 0x00A9},
        {"registered", 0x00AE}, {"tm", 0x2122}, {"infinity", 0x267E}, {"white_flag", 0x1F3F3},
        {"eye", 0x1F441}, {"writing_hand", 0x270D},
    };
    ASSERT_EQ(selectorRows.size(), 45u);
    // Collects the keys that may hold more than one code point. With the three joined sequences
    // and the 45 selector rows that makes 48, so the other 372 of the 420 rows must be a single
    // point.
    QStringList special{"pirate_flag", "heart_on_fire", "mending_heart"};
    for (const auto& [name, point] : selectorRows) {
        EXPECT_EQ(EmojiData::table().value(name), codePoints({point, 0xFE0F})) << name;
        special.append(QString::fromLatin1(name));
    }
    for (auto it = EmojiData::table().cbegin(); it != EmojiData::table().cend(); ++it) {
        const QString& key = it.key();
        // The longest keys, such as "stuck_out_tongue_winking_eye", have exactly 28 characters.
        // IsShortcodeAnswersAsTheTableForTheLowerCasedName tries a name of 29, one past this
        // limit.
        EXPECT_TRUE(key.size() >= 1 && key.size() <= 28) << key.toStdString();
        // Keys hold no capitals, so lower-casing a name is enough to find it. The digits stop at 2
        // because no key uses a higher one; a new key that does needs this list extended.
        for (QChar c : key)
            EXPECT_TRUE(QStringLiteral("abcdefghijklmnopqrstuvwxyz012_+-").contains(c)) << key.toStdString();
        if (!special.contains(key)) {
            // Counts code points through toUcs4, since QString::size() would give 2 for an emoji
            // above U+FFFF.
            EXPECT_EQ(it.value().toUcs4().size(), 1) << key.toStdString();
        }
    }
}

TEST(EmojiData, EmojiForIgnoresLetterCaseOnly)
{
    const QString thumbsUp = codePoints({0x1F44D});
    EXPECT_EQ(EmojiData::emoji(QStringLiteral("thumbsup")), thumbsUp);
    EXPECT_EQ(EmojiData::emoji(QStringLiteral("+1")), thumbsUp);
    EXPECT_EQ(EmojiData::emoji(QStringLiteral("THUMBSUP")), thumbsUp);
    EXPECT_EQ(EmojiData::emoji(QStringLiteral("\u212Aey")), codePoints({0x1F511})); // Kelvin sign lower-cases to k
    // Colons and blanks are not stripped: the caller has to pass the bare name.
    EXPECT_EQ(EmojiData::emoji(QStringLiteral(":smile:")), std::nullopt);
    EXPECT_EQ(EmojiData::emoji(QStringLiteral(" smile")), std::nullopt);
    EXPECT_EQ(EmojiData::emoji(QStringLiteral("not_an_emoji")), std::nullopt);
    EXPECT_EQ(EmojiData::emoji(QString()), std::nullopt);
}

// The tokenizer's look-up builds no string, yet answers as the table does
// for the lower-cased name.
TEST(EmojiData, IsShortcodeAnswersAsTheTableForTheLowerCasedName)
{
    // Non-ASCII letters are the delicate cases. The Kelvin sign lower-cases to a plain "k" and
    // must match, while U+0130 becomes "i" plus a combining dot and must not be taken for "imp".
    // The last row keeps its NUL, because QStringLiteral takes the length from the array, so the
    // name has six units and is not "smile".
    const std::vector<std::pair<QString, bool>> cases{
        {"smile", true},
        {"SMILE", true},
        {"sMiLe", true},
        {"+1", true},
        {"-1", true},
        {"100", true},
        {"imp", true},
        {"IMP", true},
        {"stuck_out_tongue_winking_eye", true},
        {"STUCK_OUT_TONGUE_WINKING_EYE", true},
        {QStringLiteral("\u212Aey"), true},     // Kelvin sign lower-cases to k
        {QStringLiteral("MON\u212AEY"), true},  // the same after ASCII letters
        {QStringLiteral("mon\u212Aeys"), false},
        {QStringLiteral("\u0130mp"), false},    // lower-cases to i and a combining dot
        {QStringLiteral("sm\u00EDle"), false},
        {QStringLiteral("smile\u0301"), false},
        {QStringLiteral("\U0001F604"), false},
        {"smil", false},
        {"smile ", false},
        {" smile", false},
        {":smile:", false},
        {"", false},
        {QString(29, u'a'), false},
        {QStringLiteral("smile\u0000"), false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(EmojiData::isShortcode(name), expected) << name.toStdString();
        // Checks the expectation itself against the table, so a wrong entry in the list above
        // cannot hide behind an equally wrong isShortcode.
        EXPECT_EQ(EmojiData::table().contains(name.toLower()), expected) << name.toStdString();
    }
    for (auto it = EmojiData::table().cbegin(); it != EmojiData::table().cend(); ++it) {
        const QString& key = it.key();
        EXPECT_TRUE(EmojiData::isShortcode(key)) << key.toStdString();
        // Keys are plain ASCII, so upper-casing loses nothing and the lower-cased form is the key
        // again.
        EXPECT_TRUE(EmojiData::isShortcode(key.toUpper())) << key.toStdString();
        // Four names close to each key: last character dropped, an "x" added, first character
        // dropped, and underscores turned into hyphens. Some are shortcodes themselves: "smiley"
        // without its last letter is "smile", and a key without underscores survives the
        // replacement. The result is therefore compared with the table and not with false.
        // One-letter keys such as "v" also yield the empty name.
        for (const QString& near : {key.chopped(1), key + u'x', key.mid(1), QString(key).replace(u'_', u'-')})
            EXPECT_EQ(EmojiData::isShortcode(near), EmojiData::table().contains(near)) << near.toStdString();
    }
}

TEST(EmojiData, SearchOrdersPrefixesFirstThenByCodePoint)
{
    // Names starting with the query come first, then those that merely contain it, each group by
    // code point. "_" is U+005F and sorts before the lower-case letters, so "heart_eyes" precedes
    // "heartbeat". For "ok" the two prefixes come before "book", although "book" sorts earlier. An
    // empty query finds nothing, rather than the whole table.
    const std::vector<std::pair<QString, QStringList>> cases{
        {"heart", {"heart", "heart_eyes", "heart_on_fire", "heartbeat", "heartpulse", "blue_heart",
                   "broken_heart", "couple_with_heart", "green_heart", "kissing_heart", "mending_heart",
                   "purple_heart", "revolving_hearts", "sparkling_heart", "two_hearts", "yellow_heart"}},
        {"ok", {"ok_hand", "ok_woman", "book", "books", "broken_heart", "cookie", "notebook"}},
        {"smile", {"smile", "smiley", "sweat_smile"}},
        {"sun", {"sun", "sunflower", "sunglasses", "sunny"}},
        {"Joy", {"joy"}},
        {"+1", {"+1"}},
        {"10", {"100"}},
        {"-", {"-1"}},
        {"", {}},
        {"zzzz", {}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(shortcodes(EmojiData::search(query)), expected) << query.toStdString();
    const auto found = EmojiData::search(QStringLiteral("SMILEY"));
    // Must hold before first() is called, which is not allowed on an empty list.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().emoji, codePoints({0x1F603}));
}

} // namespace
