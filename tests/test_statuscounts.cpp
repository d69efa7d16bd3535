// Tests of the row status counts, the status bar's words for them, and the status of a row
// whose two lines carry reviews of their own.
#include "align/Confidence.h"
#include "project/StatusCounts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace qm;

namespace {

// n rows of one review.
std::vector<RowReview> Times(std::size_t n, RowReview review) {
    return std::vector<RowReview>(n, review);
}

std::vector<RowReview> Concat(std::initializer_list<std::vector<RowReview>> parts) {
    std::vector<RowReview> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

constexpr RowReview kConfirmed{RowStatus::Confirmed, 0.2};
constexpr RowReview kEdited{RowStatus::Edited, 0.1};

struct CountCase {
    const char* name;
    std::vector<RowReview> rows;
    StatusCounts want;
    const char* text;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class StatusCountsTest : public testing::TestWithParam<CountCase> {};

TEST_P(StatusCountsTest, CountsAndWords) {
    const StatusCounts counts = CountStatuses(GetParam().rows);
    EXPECT_EQ(counts, GetParam().want);
    EXPECT_EQ(StatusBarText(counts), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StatusCountsTest,
    testing::Values(
        CountCase{"NoRows", {}, {}, "0 rows: 0 confirmed, 0 auto, 0 doubtful"},
        // One row: "row", not "rows".
        CountCase{"OneRow", {kConfirmed}, {1, 0, 1, 0, 0}, "1 row: 1 confirmed, 0 auto, 0 doubtful"},
        // Doubtful counts auto rows below the check class only: not one at the boundary, not
        // one without a confidence, not a confirmed or edited one with a low confidence.
        CountCase{"DoubtfulAmongAuto",
                  {{RowStatus::Auto, 0.49}, {RowStatus::Auto, kCheckFrom}, {RowStatus::Auto, 0.0},
                   {RowStatus::Auto, std::nullopt}, kConfirmed, kEdited},
                  {6, 4, 1, 1, 2},
                  "6 rows: 1 confirmed, 4 auto, 2 doubtful, 1 edited"},
        // Thousands separators, and no edited part without edited rows.
        CountCase{"Thousands",
                  Concat({Times(1050, kConfirmed), Times(140, {RowStatus::Auto, 0.95}),
                          Times(10, {RowStatus::Auto, 0.3})}),
                  {1200, 150, 1050, 0, 10},
                  "1,200 rows: 1,050 confirmed, 150 auto, 10 doubtful"},
        CountCase{"ThousandsEdited",
                  Concat({Times(1000, kConfirmed), Times(140, {RowStatus::Auto, 0.95}),
                          Times(10, {RowStatus::Auto, 0.3}), Times(50, kEdited)}),
                  {1200, 150, 1000, 50, 10},
                  "1,200 rows: 1,000 confirmed, 150 auto, 10 doubtful, 50 edited"}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// Larger numbers than a test can hold rows for, through the words alone.
TEST(StatusBarText, GroupsEveryThreeDigits) {
    EXPECT_EQ(StatusBarText({1234567, 999, 1233568, 1000, 100}),
              "1,234,567 rows: 1,233,568 confirmed, 999 auto, 100 doubtful, 1,000 edited");
}

TEST(CombineRowStatus, FollowsTheRule) {
    const RowReview autoHigh{RowStatus::Auto, 0.9}, autoLow{RowStatus::Auto, 0.3},
        autoNone{RowStatus::Auto, std::nullopt}, confirmed{RowStatus::Confirmed, 0.6},
        confirmedNone{RowStatus::Confirmed, std::nullopt}, edited{RowStatus::Edited, 0.8};
    const struct {
        const char* what;
        const RowReview *a, *b;
        RowReview want;
    } cases[] = {
        {"edited beside confirmed", &edited, &confirmed, {RowStatus::Edited, 0.6}},
        {"edited past the other's end", nullptr, &edited, {RowStatus::Edited, 0.8}},
        {"both confirmed", &confirmed, &confirmedNone, {RowStatus::Confirmed, 0.6}},
        {"confirmed past the other's end", &confirmed, nullptr, {RowStatus::Confirmed, 0.6}},
        {"confirmed beside auto: auto, the lower", &confirmed, &autoLow, {RowStatus::Auto, 0.3}},
        {"two autos: the lower", &autoHigh, &autoLow, {RowStatus::Auto, 0.3}},
        {"auto without a confidence: the other's", &autoNone, &autoHigh, {RowStatus::Auto, 0.9}},
        {"auto alone", nullptr, &autoLow, {RowStatus::Auto, 0.3}},
        {"neither has a confidence", &autoNone, &confirmedNone, {RowStatus::Auto, std::nullopt}},
        {"no line at all", nullptr, nullptr, {RowStatus::Auto, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineRowStatus(c.a, c.b), c.want) << c.what;
        EXPECT_EQ(CombineRowStatus(c.b, c.a), c.want) << c.what << ", sides swapped";
    }
}

} // namespace
