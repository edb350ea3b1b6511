// The row list: a query's rows kept column by column, large columns in memory mappings of their
// own that grow by remapping.
#include "sql/RowList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace reg {
namespace {

// Large columns live in memory mappings that grow by remapping; every value must survive the
// growth, a copy, a move and a shrink, in every kind of column.
TEST(RowListStorage, ColumnsPastAMegabyteKeepEveryValue) {
    const size_t n = 160'000; // 1.3 MB of numbers and 1.1 MB of text: both mapped
    RowList rows;
    for (ColumnKind k : {ColumnKind::Number, ColumnKind::Date, ColumnKind::Logical, ColumnKind::Text})
        rows.addColumn(k);
    const auto text = [](size_t r) {
        std::string t = "t";
        return t += std::to_string(r);
    };
    const auto day = [](size_t r) {
        return r % 7 == 0 ? Date{} : Date::fromYmd(1930 + static_cast<int>(r % 90), 1, 1);
    };
    for (size_t r = 0; r < n; ++r) {
        rows.appendNumber(0, Number{r + 0.5, 1});
        rows.appendDate(1, day(r));
        rows.appendLogical(2, r % 3 == 0);
        rows.appendText(3, text(r));
        rows.endRow();
    }
    RowList copy = rows;
    RowList moved = std::move(rows);
    moved.shrinkToFit();
    for (const RowList* list : {&copy, &moved}) {
        ASSERT_EQ(list->size(), n);
        size_t differing = 0;
        for (size_t r = 0; r < n; ++r)
            differing += list->row(r) != List{Number{r + 0.5, 1}, day(r), r % 3 == 0, text(r)};
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_GE(moved.bytesHeld(), n * (8 + 1 + 4 + 1 + 4));
}

// Whole numbers past 2^53 are kept bit for bit, small and large columns alike; the ones a double
// holds exactly stay plain numbers.
TEST(RowListStorage, WholeNumbersBeyondADoublesPrecisionComeBackExactly) {
    const std::int64_t wholes[] = {std::int64_t{1} << 53, (std::int64_t{1} << 53) + 1, -(std::int64_t{1} << 53) - 1,
                                   std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (size_t n : {size_t{5}, size_t{200'000}}) {
        RowList rows;
        rows.addColumn(ColumnKind::Number);
        for (size_t r = 0; r < n; ++r) {
            rows.appendNumber(0, integerNumber(wholes[r % 5]));
            rows.endRow();
        }
        size_t differing = 0;
        for (size_t r = 0; r < n; ++r) {
            const Value v = rows.value(r, 0);
            differing += !v.number().whole || *v.number().whole != wholes[r % 5];
        }
        EXPECT_EQ(differing, 0u) << n << " rows";
    }
    EXPECT_FALSE(integerNumber((std::int64_t{1} << 53) - 1).whole);
    EXPECT_EQ(integerNumber(12).value, 12.0);
}

// Rows put in and taken out anywhere (first, middle, last) keep every other row's values, in
// every kind of column, against a plain list doing the same.
TEST(RowListStorage, RowsInsertedAndErasedAnywhereKeepTheOthers) {
    const auto fill = [](RowList& rows, std::vector<List>& model, int r) {
        const List row{Number{r + 0.25, 2}, Date::fromYmd(1940 + r % 50, 1 + r % 12, 1), r % 2 == 0,
                       std::string(static_cast<size_t>(r % 7), 'a' + static_cast<char>(r % 26)) + std::to_string(r)};
        rows.appendNumber(0, row[0].number());
        rows.appendDate(1, row[1].date());
        rows.appendLogical(2, row[2].isTrue());
        rows.appendText(3, row[3].text());
        rows.endRow();
        model.push_back(row);
    };
    RowList rows, source;
    std::vector<List> model, sourceModel;
    for (RowList* r : {&rows, &source})
        for (ColumnKind k : {ColumnKind::Number, ColumnKind::Date, ColumnKind::Logical, ColumnKind::Text})
            r->addColumn(k);
    for (int r = 0; r < 300; ++r)
        fill(rows, model, r);
    for (int r = 1000; r < 1010; ++r)
        fill(source, sourceModel, r);
    const struct {
        bool insert;
        size_t at;
        size_t from;
    } steps[] = {{true, 0, 0},    {true, 150, 1}, {true, 302, 2},  {false, 0, 0}, {false, 100, 0},
                 {false, 300, 0}, {true, 299, 3}, {false, 299, 0}, {true, 0, 4},  {false, 5, 0}};
    for (const auto& step : steps) {
        if (step.insert) {
            rows.insertRowFrom(step.at, source, step.from);
            model.insert(model.begin() + static_cast<long>(step.at), sourceModel[step.from]);
        } else {
            rows.eraseRow(step.at);
            model.erase(model.begin() + static_cast<long>(step.at));
        }
        ASSERT_EQ(rows.size(), model.size());
        for (size_t r = 0; r < model.size(); ++r)
            ASSERT_EQ(rows.row(r), model[r]) << "row " << r << " after a step at " << step.at;
    }
}

} // namespace
} // namespace reg
