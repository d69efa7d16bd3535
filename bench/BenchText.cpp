// BenchText: the sentence material and the generator behind the benchmark texts.
#include "bench/BenchText.h"

#include "align/Lcg.h"
#include "textio/CodePage932.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace qmbench {
namespace {

using qm::Lcg;

// N is deduced from the array itself, so a list can grow without a count to update. Adding an
// entry still changes which items the following draws pick, and with them the generated text.
template <std::size_t N> const char* Pick(Lcg& r, const char* const (&list)[N]) {
    return list[r.Next(N)];
}

// "Mr. Tanaka" puts a full stop and a space inside a sentence, where no sentence ends.
const char* const kSubjects[] = {
    "The translator",     "Our committee",        "A young engineer",  "The old harbour master",
    "Every reader",       "The company",          "Mr. Tanaka",        "The small village school",
    "My grandmother",     "The research team",    "This report",       "The city council",
    "A passing stranger", "The museum's curator", "Nobody in the room"};
// Past tense forms that fit any subject and take either an object from kObjects or the plain "it"
// of the semicolon clauses.
const char* const kVerbs[] = {
    "carefully reviewed",   "quietly rejected", "finally understood",  "wrote about", "translated",
    "spent three weeks on", "argued against",   "remembered",          "described",   "compared",
    "could not explain",    "published",        "patiently corrected", "rediscovered"};
const char* const kObjects[] = {"the second chapter of the novel",
                                "an unusual letter from Osaka",
                                "the annual budget",
                                "the meaning of the old proverb",
                                "a list of 1,024 technical terms",
                                "the history of the railway",
                                "the results of the survey",
                                "a short poem about winter",
                                "the minutes of the meeting",
                                "the contract signed in 1998",
                                "every footnote",
                                "the manual for the new printer",
                                "a map of the northern coast"};
// Appended with no separator, so each tail brings its own leading space or comma. The empty one
// lets the sentence end right after its object.
const char* const kTails[] = {"",
                              " before the deadline",
                              " with great care",
                              " in the late afternoon",
                              " for the third time",
                              ", although nobody had asked",
                              " without any help",
                              " during the long winter",
                              ", much to everyone's surprise",
                              " at the request of the editor"};
// Openings only: EnglishText adds an object and " was changed? " to complete the question.
const char* const kQuestions[] = {"Why did nobody notice", "Who would have guessed",
                                  "Is it really true", "Could anyone explain",
                                  "What happened after"};
const char* const kQuotes[] = {"\"We will finish it tomorrow,\" she said.",
                               "\"Is that the right word?\" he asked.",
                               "\"Nothing is lost in translation,\" the teacher insisted.",
                               "\"Read it again,\" said the editor."};

// Japanese material in UTF-8; turned into code page 932 once the text is built.
const char* const kJaSubjects[] = {
    "翻訳者は",     "委員会は",   "若い技術者が",       "港の古い管理人は", "読者の多くは",
    "その会社は",   "田中さんは", "村の小さな学校では", "私の祖母は",       "研究チームは",
    "この報告書は", "市議会は",   "通りがかりの人が",   "博物館の学芸員は", "部屋にいた誰もが"};
// Every entry ends in the particle を, so an adverb or verb can follow directly without a space.
const char* const kJaObjects[] = {"小説の第二章を",
                                  "大阪から届いた珍しい手紙を",
                                  "年間予算を",
                                  "古いことわざの意味を",
                                  "１０２４語の専門用語の一覧を",
                                  "鉄道の歴史を",
                                  "アンケートの結果を",
                                  "冬についての短い詩を",
                                  "会議の議事録を",
                                  "１９９８年に結ばれた契約を",
                                  "すべての脚注を",
                                  "新しいプリンターの説明書を",
                                  "北の海岸の地図を",
                                  "ＸＭＬファイルの構造を",
                                  "Shift_JIS の文字表を"};
// The empty entry gives sentences without an adverb.
const char* const kJaAdverbs[] = {"注意深く", "静かに",   "ようやく",   "三週間かけて", "何度も",
                                  "辛抱強く", "こっそり", "夜遅くまで", "思いがけず",   ""};
const char* const kJaVerbs[] = {"読み直した", "断った",           "理解した",   "翻訳した",
                                "書き直した", "説明できなかった", "発表した",   "訂正した",
                                "再発見した", "比べてみた",       "覚えていた", "調べ上げた"};
// These follow a finished verb and carry no full stop, since JapaneseText adds "。" after them.
const char* const kJaTails[] = {"",
                                "が、誰も気づかなかった",
                                "ので、編集者は喜んだ",
                                "という話である",
                                "と言われている",
                                "ことを、私は今でも覚えている",
                                "のだろうか",
                                "らしい"};
// Complete sentences with their own "。", so nothing is appended after them.
const char* const kJaQuotes[] = {"「明日には終わります」と彼女は言った。",
                                 "「それは正しい言葉ですか」と彼は尋ねた。",
                                 "「翻訳で失われるものはない」と先生は言い張った。",
                                 "「もう一度読んでください」と編集者は言った。"};
const char* const kHankana[] = {"ｶﾀｶﾅ", "ﾃﾞｰﾀ", "ﾌﾟﾘﾝﾀｰ", "ｺﾝﾋﾟｭｰﾀ", "ﾊﾟｿｺﾝ"};

} // namespace

// Whole paragraphs are added until the size is reached, so the result may run past `bytes` by part
// of a paragraph; 0 gives an empty text.
std::string EnglishText(std::size_t bytes) {
    // The fixed seed makes the text repeatable. Each Pick and Next advances the same generator, so
    // adding, removing or reordering a draw changes everything after it.
    Lcg r(20261215);
    std::string text;
    text.reserve(bytes + 512);
    while (text.size() < bytes) {
        // Three to eight sentences. At least one is needed, because the paragraph end below
        // overwrites the last sentence's final space.
        const std::size_t sentences = 3 + r.Next(6);
        for (std::size_t s = 0; s < sentences; ++s) {
            // Of ten equally wide values, one gives a question, one a quote, one a semicolon
            // clause, and the other seven a plain statement. Every case must end in a space.
            switch (r.Next(10)) {
            case 0:
                text += Pick(r, kQuestions);
                text += ' ';
                text += Pick(r, kObjects);
                text += " was changed? ";
                break;
            case 1:
                text += Pick(r, kQuotes);
                text += ' ';
                break;
            case 2:
                text += Pick(r, kSubjects);
                text += ' ';
                text += Pick(r, kVerbs);
                text += " it; ";
                break;
            default:
                // The parts are appended one statement at a time, which fixes the order of the
                // draws; within a single + expression the order would be left to the compiler.
                text += Pick(r, kSubjects);
                text += ' ';
                text += Pick(r, kVerbs);
                text += ' ';
                text += Pick(r, kObjects);
                text += Pick(r, kTails);
                text += r.Next(12) == 0 ? "! " : ". ";
                break;
            }
        }
        // For example "... translated it; " becomes "... translated it;\r" and then gets its line
        // feed.
        text.back() = '\r'; // the paragraph ends after its last delimiter's space
        text += '\n';
    }
    return text;
}

std::string JapaneseText(std::size_t bytes, bool halfWidthKana) {
    Lcg r(932);
    // Build the UTF-8 text in chunks and convert each, so the result is real code page 932.
    std::string sjis;
    // Only a first estimate: the last chunk can overshoot by more than this, and the string then
    // grows.
    sjis.reserve(bytes + 1024);
    std::string utf8;
    // The size is counted in converted bytes and checked once per chunk of 64 paragraphs, so even
    // a request for one byte returns a full chunk.
    while (sjis.size() < bytes) {
        utf8.clear();
        for (int paragraph = 0; paragraph < 64; ++paragraph) {
            utf8 += "\xE3\x80\x80"; // the ideographic space that opens a Japanese paragraph
            const std::size_t sentences = 2 + r.Next(6);
            for (std::size_t s = 0; s < sentences; ++s) {
                // About one sentence in eight is a quote; the continue skips the "。" below, which
                // the quote already has.
                if (r.Next(8) == 0) {
                    utf8 += Pick(r, kJaQuotes);
                    continue;
                }
                utf8 += Pick(r, kJaSubjects);
                if (r.Next(3) == 0) utf8 += "、";
                utf8 += Pick(r, kJaObjects);
                // With halfWidthKana false the short circuit makes no draw here. The two settings
                // therefore diverge into different texts, not one text with words inserted.
                if (halfWidthKana && r.Next(5) == 0) utf8 += Pick(r, kHankana);
                utf8 += Pick(r, kJaAdverbs);
                utf8 += Pick(r, kJaVerbs);
                utf8 += Pick(r, kJaTails);
                utf8 += "。";
            }
            utf8 += "\r\n";
        }
        // A chunk ends after a CR LF, so no character is split between two conversions.
        sjis += qm::Utf8ToCp932(utf8);
    }
    return sjis;
}

namespace {
// One lock guards all three maps and is held while a text is built, so a second thread waits for
// the finished text and does not build it again.
std::mutex cacheLock;
std::map<std::size_t, std::string> englishCache, japaneseCache, japaneseUtf8Cache;
} // namespace

// The returned reference stays valid after the lock is released: map entries do not move when
// others are inserted, and nothing here erases or alters a filled one.
const std::string& English(std::size_t megabytes) {
    std::lock_guard<std::mutex> lock(cacheLock);
    // The first request inserts an empty string, which marks the text as not built yet.
    auto& t = englishCache[megabytes];
    // The shift turns megabytes into bytes: 2 becomes 2,097,152.
    if (t.empty()) t = EnglishText(megabytes << 20);
    return t;
}

const std::string& Japanese(std::size_t megabytes) {
    std::lock_guard<std::mutex> lock(cacheLock);
    auto& t = japaneseCache[megabytes];
    if (t.empty()) t = JapaneseText(megabytes << 20);
    return t;
}

const std::string& JapaneseUtf8(std::size_t megabytes) {
    // Must come before the lock below: Japanese takes the same mutex, which is not recursive, so
    // calling it with the lock held would deadlock.
    const std::string& sjis = Japanese(megabytes);
    std::lock_guard<std::mutex> lock(cacheLock);
    auto& t = japaneseUtf8Cache[megabytes];
    if (t.empty()) t = qm::Cp932ToUtf8(sjis);
    return t;
}

} // namespace qmbench
