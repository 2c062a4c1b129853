/*
 * Maps emoji shortcodes to their UTF-16 text and answers which emoji a name has, whether a name is
 * known, and which names contain a fragment. One constant array feeds two structures: a QHash of
 * strings, filled on first use, behind exact look-up and search, and a compile-time set of row
 * numbers behind the yes-or-no test. A shortcode added to the array therefore reaches both, with
 * no second list to update. The rows are lower-case ASCII, so each query lowers its input before
 * comparing. The yes-or-no test hashes ASCII input as it reads and changes to another route at the
 * first character beyond ASCII.
 */
#include "MirelNotesCore/Markdown/EmojiData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Both members point into string literals, which live as long as the program, so a row owns
// nothing and can be a compile-time constant.
struct Row {
    // Must be lower-case ASCII: queries are lowered before they are compared, so a capital letter
    // here would make the row unreachable.
    std::string_view shortcode;
    // Ends at its terminating zero, as no length is stored. One emoji may take several UTF-16
    // units: U+1F604 takes two, as a surrogate pair.
    const char16_t* emoji;
};

// Aliases share an emoji (laughing and
// satisfied, +1 and thumbsup, ...); rows of a symbol that defaults to text
// carry U+FE0F, and three rows are sequences joined by U+200D.
constexpr Row rows[] = {
    {"smile", u"\U0001F604"},
    {"laughing", u"\U0001F606"},
    {"blush", u"\U0001F60A"},
    {"smiley", u"\U0001F603"},
    {"relaxed", u"\u263A\uFE0F"},
    {"smirk", u"\U0001F60F"},
    {"heart_eyes", u"\U0001F60D"},
    {"kissing_heart", u"\U0001F618"},
    {"kissing", u"\U0001F617"},
    {"kissing_closed_eyes", u"\U0001F61A"},
    {"flushed", u"\U0001F633"},
    {"relieved", u"\U0001F60C"},
    {"satisfied", u"\U0001F606"},
    {"grin", u"\U0001F601"},
    {"wink", u"\U0001F609"},
    {"stuck_out_tongue_winking_eye", u"\U0001F61C"},
    {"stuck_out_tongue_closed_eyes", u"\U0001F61D"},
    {"stuck_out_tongue", u"\U0001F61B"},
    {"sleeping", u"\U0001F634"},
    {"worried", u"\U0001F61F"},
    {"frowning", u"\U0001F626"},
    {"anguished", u"\U0001F627"},
    {"open_mouth", u"\U0001F62E"},
    {"grimacing", u"\U0001F62C"},
    {"confused", u"\U0001F615"},
    {"hushed", u"\U0001F62F"},
    {"expressionless", u"\U0001F611"},
    {"unamused", u"\U0001F612"},
    {"sweat_smile", u"\U0001F605"},
    {"sweat", u"\U0001F613"},
    {"disappointed_relieved", u"\U0001F625"},
    {"weary", u"\U0001F629"},
    {"tired_face", u"\U0001F62B"},
    {"cry", u"\U0001F622"},
    {"sob", u"\U0001F62D"},
    {"joy", u"\U0001F602"},
    {"astonished", u"\U0001F632"},
    {"scream", u"\U0001F631"},
    {"angry", u"\U0001F620"},
    {"rage", u"\U0001F621"},
    {"triumph", u"\U0001F624"},
    {"sleepy", u"\U0001F62A"},
    {"yum", u"\U0001F60B"},
    {"mask", u"\U0001F637"},
    {"sunglasses", u"\U0001F60E"},
    {"dizzy_face", u"\U0001F635"},
    {"imp", u"\U0001F47F"},
    {"smiling_imp", u"\U0001F608"},
    {"neutral_face", u"\U0001F610"},
    {"no_mouth", u"\U0001F636"},
    {"innocent", u"\U0001F607"},
    {"alien", u"\U0001F47D"},
    {"yellow_heart", u"\U0001F49B"},
    {"blue_heart", u"\U0001F499"},
    {"purple_heart", u"\U0001F49C"},
    {"heart", u"\u2764\uFE0F"},
    {"green_heart", u"\U0001F49A"},
    {"broken_heart", u"\U0001F494"},
    {"heartbeat", u"\U0001F493"},
    {"heartpulse", u"\U0001F497"},
    {"two_hearts", u"\U0001F495"},
    {"revolving_hearts", u"\U0001F49E"},
    {"cupid", u"\U0001F498"},
    {"sparkling_heart", u"\U0001F496"},
    {"sparkles", u"\u2728"},
    {"star", u"\u2B50"},
    {"star2", u"\U0001F31F"},
    {"dizzy", u"\U0001F4AB"},
    {"boom", u"\U0001F4A5"},
    {"collision", u"\U0001F4A5"},
    {"anger", u"\U0001F4A2"},
    {"exclamation", u"\u2757"},
    {"question", u"\u2753"},
    {"grey_exclamation", u"\u2755"},
    {"grey_question", u"\u2754"},
    {"zzz", u"\U0001F4A4"},
    {"dash", u"\U0001F4A8"},
    {"sweat_drops", u"\U0001F4A6"},
    {"notes", u"\U0001F3B6"},
    {"musical_note", u"\U0001F3B5"},
    {"fire", u"\U0001F525"},
    {"poop", u"\U0001F4A9"},
    {"thumbsup", u"\U0001F44D"},
    {"+1", u"\U0001F44D"},
    {"thumbsdown", u"\U0001F44E"},
    {"-1", u"\U0001F44E"},
    {"ok_hand", u"\U0001F44C"},
    {"punch", u"\U0001F44A"},
    {"fist", u"\u270A"},
    {"v", u"\u270C\uFE0F"},
    {"wave", u"\U0001F44B"},
    {"hand", u"\u270B"},
    {"raised_hand", u"\u270B"},
    {"open_hands", u"\U0001F450"},
    {"point_up", u"\u261D\uFE0F"},
    {"point_down", u"\U0001F447"},
    {"point_left", u"\U0001F448"},
    {"point_right", u"\U0001F449"},
    {"raised_hands", u"\U0001F64C"},
    {"pray", u"\U0001F64F"},
    {"point_up_2", u"\U0001F446"},
    {"clap", u"\U0001F44F"},
    {"muscle", u"\U0001F4AA"},
    {"metal", u"\U0001F918"},
    {"fu", u"\U0001F595"},
    {"walking", u"\U0001F6B6"},
    {"runner", u"\U0001F3C3"},
    {"running", u"\U0001F3C3"},
    {"couple", u"\U0001F46B"},
    {"family", u"\U0001F46A"},
    {"two_men_holding_hands", u"\U0001F46C"},
    {"two_women_holding_hands", u"\U0001F46D"},
    {"dancer", u"\U0001F483"},
    {"bow", u"\U0001F647"},
    {"couplekiss", u"\U0001F48F"},
    {"couple_with_heart", u"\U0001F491"},
    {"no_good", u"\U0001F645"},
    {"ok_woman", u"\U0001F646"},
    {"raising_hand", u"\U0001F64B"},
    {"person_with_pouting_face", u"\U0001F64E"},
    {"person_frowning", u"\U0001F64D"},
    {"haircut", u"\U0001F487"},
    {"massage", u"\U0001F486"},
    {"boy", u"\U0001F466"},
    {"girl", u"\U0001F467"},
    {"woman", u"\U0001F469"},
    {"man", u"\U0001F468"},
    {"baby", u"\U0001F476"},
    {"older_woman", u"\U0001F475"},
    {"older_man", u"\U0001F474"},
    {"skull", u"\U0001F480"},
    {"ghost", u"\U0001F47B"},
    {"robot", u"\U0001F916"},
    {"dog", u"\U0001F436"},
    {"cat", u"\U0001F431"},
    {"mouse", u"\U0001F42D"},
    {"hamster", u"\U0001F439"},
    {"rabbit", u"\U0001F430"},
    {"bear", u"\U0001F43B"},
    {"panda_face", u"\U0001F43C"},
    {"koala", u"\U0001F428"},
    {"tiger", u"\U0001F42F"},
    {"lion", u"\U0001F981"},
    {"cow", u"\U0001F42E"},
    {"pig", u"\U0001F437"},
    {"frog", u"\U0001F438"},
    {"monkey_face", u"\U0001F435"},
    {"see_no_evil", u"\U0001F648"},
    {"hear_no_evil", u"\U0001F649"},
    {"speak_no_evil", u"\U0001F64A"},
    {"monkey", u"\U0001F412"},
    {"chicken", u"\U0001F414"},
    {"penguin", u"\U0001F427"},
    {"bird", u"\U0001F426"},
    {"baby_chick", u"\U0001F424"},
    {"wolf", u"\U0001F43A"},
    {"snail", u"\U0001F40C"},
    {"bug", u"\U0001F41B"},
    {"ant", u"\U0001F41C"},
    {"bee", u"\U0001F41D"},
    {"beetle", u"\U0001F41E"},
    {"spider", u"\U0001F577\uFE0F"},
    {"turtle", u"\U0001F422"},
    {"snake", u"\U0001F40D"},
    {"octopus", u"\U0001F419"},
    {"tropical_fish", u"\U0001F420"},
    {"fish", u"\U0001F41F"},
    {"whale", u"\U0001F433"},
    {"whale2", u"\U0001F40B"},
    {"dolphin", u"\U0001F42C"},
    {"crocodile", u"\U0001F40A"},
    {"leopard", u"\U0001F406"},
    {"tiger2", u"\U0001F405"},
    {"dragon", u"\U0001F409"},
    {"dragon_face", u"\U0001F432"},
    {"unicorn", u"\U0001F984"},
    {"butterfly", u"\U0001F98B"},
    {"fox", u"\U0001F98A"},
    {"owl", u"\U0001F989"},
    {"bouquet", u"\U0001F490"},
    {"cherry_blossom", u"\U0001F338"},
    {"tulip", u"\U0001F337"},
    {"rose", u"\U0001F339"},
    {"sunflower", u"\U0001F33B"},
    {"hibiscus", u"\U0001F33A"},
    {"maple_leaf", u"\U0001F341"},
    {"leaves", u"\U0001F343"},
    {"fallen_leaf", u"\U0001F342"},
    {"herb", u"\U0001F33F"},
    {"mushroom", u"\U0001F344"},
    {"cactus", u"\U0001F335"},
    {"palm_tree", u"\U0001F334"},
    {"evergreen_tree", u"\U0001F332"},
    {"deciduous_tree", u"\U0001F333"},
    {"seedling", u"\U0001F331"},
    {"blossom", u"\U0001F33C"},
    {"ear_of_rice", u"\U0001F33E"},
    {"shell", u"\U0001F41A"},
    {"apple", u"\U0001F34E"},
    {"green_apple", u"\U0001F34F"},
    {"tangerine", u"\U0001F34A"},
    {"lemon", u"\U0001F34B"},
    {"cherries", u"\U0001F352"},
    {"grapes", u"\U0001F347"},
    {"watermelon", u"\U0001F349"},
    {"strawberry", u"\U0001F353"},
    {"peach", u"\U0001F351"},
    {"melon", u"\U0001F348"},
    {"banana", u"\U0001F34C"},
    {"pear", u"\U0001F350"},
    {"pineapple", u"\U0001F34D"},
    {"sweet_potato", u"\U0001F360"},
    {"eggplant", u"\U0001F346"},
    {"tomato", u"\U0001F345"},
    {"corn", u"\U0001F33D"},
    {"pizza", u"\U0001F355"},
    {"hamburger", u"\U0001F354"},
    {"fries", u"\U0001F35F"},
    {"hotdog", u"\U0001F32D"},
    {"taco", u"\U0001F32E"},
    {"burrito", u"\U0001F32F"},
    {"popcorn", u"\U0001F37F"},
    {"ice_cream", u"\U0001F366"},
    {"doughnut", u"\U0001F369"},
    {"cookie", u"\U0001F36A"},
    {"cake", u"\U0001F382"},
    {"birthday", u"\U0001F382"},
    {"chocolate_bar", u"\U0001F36B"},
    {"candy", u"\U0001F36C"},
    {"lollipop", u"\U0001F36D"},
    {"coffee", u"\u2615"},
    {"tea", u"\U0001F375"},
    {"beer", u"\U0001F37A"},
    {"beers", u"\U0001F37B"},
    {"wine_glass", u"\U0001F377"},
    {"cocktail", u"\U0001F378"},
    {"tropical_drink", u"\U0001F379"},
    {"champagne", u"\U0001F37E"},
    {"soccer", u"\u26BD"},
    {"basketball", u"\U0001F3C0"},
    {"football", u"\U0001F3C8"},
    {"baseball", u"\u26BE"},
    {"tennis", u"\U0001F3BE"},
    {"volleyball", u"\U0001F3D0"},
    {"rugby_football", u"\U0001F3C9"},
    {"trophy", u"\U0001F3C6"},
    {"medal", u"\U0001F3C5"},
    {"dart", u"\U0001F3AF"},
    {"golf", u"\u26F3"},
    {"video_game", u"\U0001F3AE"},
    {"game_die", u"\U0001F3B2"},
    {"bowling", u"\U0001F3B3"},
    {"car", u"\U0001F697"},
    {"taxi", u"\U0001F695"},
    {"bus", u"\U0001F68C"},
    {"ambulance", u"\U0001F691"},
    {"fire_engine", u"\U0001F692"},
    {"police_car", u"\U0001F693"},
    {"truck", u"\U0001F69A"},
    {"bike", u"\U0001F6B2"},
    {"airplane", u"\u2708\uFE0F"},
    {"rocket", u"\U0001F680"},
    {"ship", u"\U0001F6A2"},
    {"boat", u"\u26F5"},
    {"speedboat", u"\U0001F6A4"},
    {"helicopter", u"\U0001F681"},
    {"house", u"\U0001F3E0"},
    {"office", u"\U0001F3E2"},
    {"hospital", u"\U0001F3E5"},
    {"school", u"\U0001F3EB"},
    {"church", u"\u26EA"},
    {"tent", u"\u26FA"},
    {"factory", u"\U0001F3ED"},
    {"castle", u"\U0001F3F0"},
    {"statue_of_liberty", u"\U0001F5FD"},
    {"rainbow", u"\U0001F308"},
    {"sun", u"\u2600\uFE0F"},
    {"sunny", u"\u2600\uFE0F"},
    {"cloud", u"\u2601\uFE0F"},
    {"snowflake", u"\u2744\uFE0F"},
    {"umbrella", u"\u2602\uFE0F"},
    {"zap", u"\u26A1"},
    {"tornado", u"\U0001F32A\uFE0F"},
    {"earth_americas", u"\U0001F30E"},
    {"earth_asia", u"\U0001F30F"},
    {"earth_africa", u"\U0001F30D"},
    {"moon", u"\U0001F319"},
    {"full_moon", u"\U0001F315"},
    {"new_moon", u"\U0001F311"},
    {"volcano", u"\U0001F30B"},
    {"ocean", u"\U0001F30A"},
    {"watch", u"\u231A"},
    {"iphone", u"\U0001F4F1"},
    {"computer", u"\U0001F4BB"},
    {"keyboard", u"\u2328\uFE0F"},
    {"desktop_computer", u"\U0001F5A5\uFE0F"},
    {"printer", u"\U0001F5A8\uFE0F"},
    {"camera", u"\U0001F4F7"},
    {"tv", u"\U0001F4FA"},
    {"radio", u"\U0001F4FB"},
    {"telephone", u"\u260E\uFE0F"},
    {"phone", u"\u260E\uFE0F"},
    {"bulb", u"\U0001F4A1"},
    {"flashlight", u"\U0001F526"},
    {"candle", u"\U0001F56F\uFE0F"},
    {"book", u"\U0001F4D6"},
    {"books", u"\U0001F4DA"},
    {"notebook", u"\U0001F4D3"},
    {"pencil", u"\u270F\uFE0F"},
    {"pen", u"\U0001F58A\uFE0F"},
    {"memo", u"\U0001F4DD"},
    {"email", u"\U0001F4E7"},
    {"envelope", u"\u2709\uFE0F"},
    {"mailbox", u"\U0001F4EC"},
    {"package", u"\U0001F4E6"},
    {"gift", u"\U0001F381"},
    {"tada", u"\U0001F389"},
    {"balloon", u"\U0001F388"},
    {"confetti_ball", u"\U0001F38A"},
    {"bell", u"\U0001F514"},
    {"loud_sound", u"\U0001F50A"},
    {"mute", u"\U0001F507"},
    {"key", u"\U0001F511"},
    {"lock", u"\U0001F512"},
    {"unlock", u"\U0001F513"},
    {"hammer", u"\U0001F528"},
    {"wrench", u"\U0001F527"},
    {"gear", u"\u2699\uFE0F"},
    {"scissors", u"\u2702\uFE0F"},
    {"paperclip", u"\U0001F4CE"},
    {"pushpin", u"\U0001F4CC"},
    {"mag", u"\U0001F50D"},
    {"mag_right", u"\U0001F50E"},
    {"link", u"\U0001F517"},
    {"hourglass", u"\u231B"},
    {"stopwatch", u"\u23F1\uFE0F"},
    {"alarm_clock", u"\u23F0"},
    {"calendar", u"\U0001F4C5"},
    {"check", u"\u2705"},
    {"white_check_mark", u"\u2705"},
    {"ballot_box_with_check", u"\u2611\uFE0F"},
    {"heavy_check_mark", u"\u2714\uFE0F"},
    {"x", u"\u274C"},
    {"negative_squared_cross_mark", u"\u274E"},
    {"heavy_multiplication_x", u"\u2716\uFE0F"},
    {"heavy_plus_sign", u"\u2795"},
    {"heavy_minus_sign", u"\u2796"},
    {"heavy_division_sign", u"\u2797"},
    {"warning", u"\u26A0\uFE0F"},
    {"no_entry", u"\u26D4"},
    {"recycle", u"\u267B\uFE0F"},
    {"white_circle", u"\u26AA"},
    {"black_circle", u"\u26AB"},
    {"red_circle", u"\U0001F534"},
    {"blue_circle", u"\U0001F535"},
    {"arrow_up", u"\u2B06\uFE0F"},
    {"arrow_down", u"\u2B07\uFE0F"},
    {"arrow_left", u"\u2B05\uFE0F"},
    {"arrow_right", u"\u27A1\uFE0F"},
    {"arrow_upper_left", u"\u2196\uFE0F"},
    {"arrow_upper_right", u"\u2197\uFE0F"},
    {"arrow_lower_left", u"\u2199\uFE0F"},
    {"arrow_lower_right", u"\u2198\uFE0F"},
    {"left_right_arrow", u"\u2194\uFE0F"},
    {"arrows_counterclockwise", u"\U0001F504"},
    {"100", u"\U0001F4AF"},
    {"copyright", u"\u00A9\uFE0F"},
    {"registered", u"\u00AE\uFE0F"},
    {"tm", u"\u2122\uFE0F"},
    {"infinity", u"\u267E\uFE0F"},
    {"checkered_flag", u"\U0001F3C1"},
    {"triangular_flag_on_post", u"\U0001F6A9"},
    {"white_flag", u"\U0001F3F3\uFE0F"},
    {"black_flag", u"\U0001F3F4"},
    {"pirate_flag", u"\U0001F3F4\u200D\u2620\uFE0F"},
    {"thinking", u"\U0001F914"},
    {"rolling_eyes", u"\U0001F644"},
    {"face_with_raised_eyebrow", u"\U0001F928"},
    {"nerd_face", u"\U0001F913"},
    {"partying_face", u"\U0001F973"},
    {"shushing_face", u"\U0001F92B"},
    {"zipper_mouth_face", u"\U0001F910"},
    {"money_mouth_face", u"\U0001F911"},
    {"hugs", u"\U0001F917"},
    {"crossed_fingers", u"\U0001F91E"},
    {"handshake", u"\U0001F91D"},
    {"brain", u"\U0001F9E0"},
    {"eyes", u"\U0001F440"},
    {"eye", u"\U0001F441\uFE0F"},
    {"tongue", u"\U0001F445"},
    {"lips", u"\U0001F444"},
    {"ear", u"\U0001F442"},
    {"nose", u"\U0001F443"},
    {"palms_up_together", u"\U0001F932"},
    {"writing_hand", u"\u270D\uFE0F"},
    {"heart_on_fire", u"\u2764\uFE0F\u200D\U0001F525"},
    {"mending_heart", u"\u2764\uFE0F\u200D\U0001FA79"},
    {"pleading_face", u"\U0001F97A"},
    {"hot_face", u"\U0001F975"},
    {"cold_face", u"\U0001F976"},
    {"woozy_face", u"\U0001F974"},
    {"exploding_head", u"\U0001F92F"},
    {"cowboy_hat_face", u"\U0001F920"},
    {"clown_face", u"\U0001F921"},
    {"lying_face", u"\U0001F925"},
    {"face_vomiting", u"\U0001F92E"},
    {"sneezing_face", u"\U0001F927"},
    {"upside_down_face", u"\U0001F643"},
    {"slightly_smiling_face", u"\U0001F642"},
    {"rofl", u"\U0001F923"},
    {"drooling_face", u"\U0001F924"},
    {"avocado", u"\U0001F951"},
    {"broccoli", u"\U0001F966"},
    {"coconut", u"\U0001F965"},
    {"croissant", u"\U0001F950"},
    {"pretzel", u"\U0001F968"},
    {"bagel", u"\U0001F96F"},
    {"pie", u"\U0001F967"},
    {"cupcake", u"\U0001F9C1"},
    {"salt", u"\U0001F9C2"},
};

// Copies the rows into Qt strings. If two rows had the same shortcode, the later one would replace
// the earlier, since insert overwrites the value of an existing key.
QHash<QString, QString> buildTable()
{
    QHash<QString, QString> table;
    // Room for all the rows at once, so the table doesn't have to grow and rehash while it is
    // filled.
    table.reserve(int(std::size(rows)));
    for (const Row& row : rows)
        table.insert(QString::fromLatin1(row.shortcode.data(), qsizetype(row.shortcode.size())), QString::fromUtf16(row.emoji));
    return table;
}

// Computed from the rows, so it follows any change to them. It is now 28, the length of
// stuck_out_tongue_winking_eye, and isShortcode rejects anything longer before reading a
// character.
constexpr size_t longestShortcode = [] {
    size_t longest = 0;
    for (const Row& row : rows)
        longest = std::max(longest, row.shortcode.size());
    return longest;
}();

// The shortcodes in an open-addressed hash table built at compile time: a
// look-up hashes the name once and compares it with about one shortcode, with
// no string built and no guard of a lazily built table to pass.
class ShortcodeSet {
public:
    constexpr ShortcodeSet()
    {
        // With fewer rows than half the slots, 511 at most, an empty slot always remains. Both
        // probe loops depend on that to end. The second condition keeps each row number within 16
        // bits and distinct from the empty marker.
        static_assert(std::size(rows) < slotCount / 2 && std::size(rows) < noRow);
        // The array starts out as zeros, and zero is a valid row number. Without this fill no slot
        // would look empty, and the first insertion would probe for ever.
        m_slots.fill(noRow);
        for (size_t row = 0; row < std::size(rows); ++row) {
            // The mask keeps the low ten bits of the hash, a remainder by 1024. For "v" the hash
            // is 0xF30C40C9, whose low bits 0x0C9 give slot 201 as the place to start.
            size_t slot = hash(rows[row].shortcode) & (slotCount - 1);
            // Linear probing: a taken slot sends the row to the next one, and the mask wraps slot
            // 1023 round to 0. Look-up must step in exactly the same way, or it would miss rows
            // that were moved along.
            while (m_slots[slot] != noRow)
                slot = (slot + 1) & (slotCount - 1);
            // Only the row number is stored. The text stays in rows, which keeps the table at two
            // bytes a slot.
            m_slots[slot] = std::uint16_t(row);
        }
    }

    // Whether a shortcode of that hash is one that is (a predicate on
    // shortcodes) accepts.
    template <typename Is>
    constexpr bool contains(std::uint32_t hash, Is is) const
    {
        // Walks from the slot of the hash to the first empty one. Nothing is ever removed from the
        // table, so an empty slot proves that no later slot holds a shortcode of this hash.
        for (size_t slot = hash & (slotCount - 1); m_slots[slot] != noRow; slot = (slot + 1) & (slotCount - 1)) {
            // The hash only picks the starting slot, so unrelated shortcodes can turn up on the
            // way and the predicate must compare the whole text. The caller has to pass the hash
            // of the same lowered text that its predicate looks for.
            if (is(rows[m_slots[slot]].shortcode))
                return true;
        }
        return false;
    }

    // Hashes a whole text by the same steps that isShortcode performs one character at a time. The
    // two must agree, because the rows are placed with this one and ASCII names are looked up with
    // the other.
    static constexpr std::uint32_t hash(std::string_view text)
    {
        std::uint32_t h = initialHash;
        for (char c : text)
            h = hashed(h, c);
        return h;
    }

    // FNV-1a, one character at a time: the caller hashes a name as it reads it.
    static constexpr std::uint32_t initialHash = 2166136261u;
    // The cast to an unsigned byte gives the same result whether or not char is signed on the
    // platform. The product is unsigned, so its overflow wraps modulo 2^32, as the hash requires.
    static constexpr std::uint32_t hashed(std::uint32_t hash, char c) { return (hash ^ std::uint8_t(c)) * 16777619u; }

private:
    // Must stay a power of two: the mask slotCount - 1 replaces a remainder, and with another size
    // some slots would never be reached.
    static constexpr size_t slotCount = 1024;
    // Marks an empty slot, and so ends a probe.
    static constexpr std::uint16_t noRow = 0xFFFF;
    std::array<std::uint16_t, slotCount> m_slots{};
};

// Being constexpr, it is complete before any code runs, so a look-up during the start-up of
// another static object works too.
constexpr ShortcodeSet shortcodeSet;

// The ASCII character that c lower-cases to as QString::toLower does, or
// nothing where c lower-cases to anything else. Beyond ASCII only the Kelvin
// sign lower-cases to ASCII; U+0130 lower-cases simply to "i" but fully to
// "i" and a combining dot, so a simple lowering to ASCII is confirmed through
// the full one (a string built only for those two characters).
char lowerAscii(char16_t unit)
{
    // Expects a unit below 0x80, since the conversion to char would cut off higher bits. Only A to
    // Z change: Q, 0x51, becomes 0x71, while digits, the underscore, + and - pass through.
    return char(unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit);
}

std::optional<char> asciiLowerCase(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return lowerAscii(unit);
    // Lowers one character to one character, which can't show an expansion. That is why the result
    // is checked against the string form next.
    const QChar simple = c.toLower();
    // The first test settles almost every character and skips the string. The Kelvin sign U+212A
    // passes both, as each form gives "k". U+0130 passes the first as "i" but fails the second,
    // whose full form has two characters.
    if (simple.unicode() >= 0x80 || QString(c).toLower() != simple)
        return std::nullopt;
    return char(simple.unicode());
}

// A name with a character beyond ASCII is a shortcode only where each lowers
// to ASCII. Kept out of line: inlined, its string would have the ASCII road
// save and restore registers at every call.
Q_NEVER_INLINE bool isShortcodeBeyondAscii(QStringView name)
{
    // Starts again from the first character, since the hash its caller had begun isn't passed on.
    // Each character adds exactly one char, so the length limit already checked by the caller
    // holds for this string as well.
    std::string lowered;
    for (const QChar c : name) {
        const std::optional<char> ascii = asciiLowerCase(c);
        // One character without an ASCII lower case settles the answer, because no shortcode
        // contains anything else. This includes both halves of a surrogate pair.
        if (!ascii)
            return false;
        lowered += *ascii;
    }
    // The name is now plain lower-case ASCII, so hash and comparison use the same string. A Kelvin
    // sign followed by "EY" arrives here as "key" and is found.
    return shortcodeSet.contains(ShortcodeSet::hash(lowered), [&lowered](std::string_view shortcode) { return shortcode == lowered; });
}

} // namespace

namespace EmojiData {

const QHash<QString, QString>& table()
{
    // A local static is initialised by the first caller while other threads wait for it, and later
    // calls return the same object. The reference handed out stays valid until the program exits.
    static const QHash<QString, QString> built = buildTable();
    return built;
}

std::optional<QString> emoji(const QString& shortcode)
{
    // Finds the entry in one search, with the iterator giving both the answer and the value.
    // "SMILE" is looked up as "smile", while ":smile:" finds nothing, as the colons aren't
    // removed.
    const auto found = table().constFind(shortcode.toLower());
    if (found == table().cend())
        return std::nullopt;
    // The caller gets its own QString, which shares the characters with the table's until one of
    // them is modified.
    return *found;
}

// A name of ASCII alone, the usual one, is hashed and compared as it is
// lowered, without a copy; the rest take the longer road.
bool isShortcode(QStringView name)
{
    // The length test bounds the work on long text. It loses no match: a name that lowers to a
    // shortcode has one character for each of the shortcode's, so 29 or more can't fit.
    if (name.isEmpty() || size_t(name.size()) > longestShortcode)
        return false;
    std::uint32_t hash = ShortcodeSet::initialHash;
    for (const QChar c : name) {
        // Leaves at the first such character. Past this loop the name is known to be pure ASCII,
        // which the comparison below relies on when it calls lowerAscii.
        if (c.unicode() >= 0x80)
            return isShortcodeBeyondAscii(name);
        // Lowered before hashing, so that "Smile" and "smile" start at the same slot, the one
        // where the lower-case row was placed.
        hash = ShortcodeSet::hashed(hash, lowerAscii(c.unicode()));
    }
    return shortcodeSet.contains(hash, [name](std::string_view shortcode) {
        // The sizes must be compared first: std::equal takes its length from the name alone and
        // would read past the end of a shorter shortcode. It would also accept "sta" as equal to
        // "star".
        return shortcode.size() == size_t(name.size())
            && std::equal(name.begin(), name.end(), shortcode.begin(), [](QChar c, char s) { return lowerAscii(c.unicode()) == s; });
    });
}

// Scans the whole table for each query. Aliases are separate results: "runn" gives both runner and
// running, with the same emoji.
QList<Match> search(const QString& query)
{
    const QString needle = query.toLower();
    // Every string starts with the empty string, so without this an empty query would return the
    // whole table.
    if (needle.isEmpty())
        return {};
    // Two lists keep the groups apart, so each can be sorted alone. "MOON" puts moon in this one,
    // and full_moon and new_moon in the other.
    QList<Match> prefixed;
    QList<Match> containing;
    // A QHash has no defined order, and it can differ from run to run, so the results have no
    // dependable order until they are sorted.
    for (auto it = table().cbegin(); it != table().cend(); ++it) {
        // The prefix test comes first and the other is its else branch, so a shortcode that passes
        // both is listed once, in the leading group.
        if (it.key().startsWith(needle))
            prefixed.append({it.key(), it.value()});
        else if (it.key().contains(needle))
            containing.append({it.key(), it.value()});
    }
    // The keys are ASCII, so UTF-16 order is code-point order.
    const auto byShortcode = [](const Match& a, const Match& b) { return a.shortcode < b.shortcode; };
    // Keys are unique, so no two entries compare equal and an unstable sort still gives one fixed
    // order. For "heart", heart_eyes comes before heartbeat, because the underscore is 0x5F and b
    // is 0x62.
    std::sort(prefixed.begin(), prefixed.end(), byShortcode);
    std::sort(containing.begin(), containing.end(), byShortcode);
    // Joined only after sorting, so a prefix match stays ahead of an alphabetically earlier one:
    // moon precedes full_moon.
    return prefixed + containing;
}

} // namespace EmojiData
