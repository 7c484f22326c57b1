// The model between a list of lines and its view: the characters it shows, the lines it
// makes, and how it tells the view of changes.

#include "line_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "function_lines.h"

namespace talvex {
namespace {

// A model over lines held by the test, which counts the lines the model asked for.
class LineListModelTest : public ::testing::Test {
 protected:
  std::vector<std::string> lines_;
  std::vector<std::size_t> asked_;
  testing::FunctionLines list_{[this] { return lines_.size(); },
                               [this](std::size_t row) {
                                 asked_.push_back(row);
                                 return lines_.at(row);
                               }};
  LineListModel model_{list_};
};

TEST_F(LineListModelTest, KeepsTheModelContractThroughChanges) {
  const QAbstractItemModelTester tester(&model_,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  {
    const LineListModel::Change change(model_);
    lines_ = {"     0150 C3 53 01     jp   0153", "", "\xC0", "end"};
  }
  EXPECT_EQ(model_.rowCount(), 4);
  EXPECT_EQ(model_.data(model_.index(0), Qt::DisplayRole), "     0150 C3 53 01     jp   0153");
  EXPECT_EQ(model_.data(model_.index(1), Qt::DisplayRole), "");
  EXPECT_EQ(model_.data(model_.index(2), Qt::DisplayRole), QString(QChar(0x0410)));
  EXPECT_EQ(model_.data(model_.index(3), Qt::DisplayRole), "end");
  EXPECT_FALSE(model_.data(model_.index(0), Qt::EditRole).isValid());
  EXPECT_FALSE(model_.data(model_.index(4), Qt::DisplayRole).isValid());
  {
    const LineListModel::Change change(model_);
    lines_.clear();
  }
  EXPECT_EQ(model_.rowCount(), 0);
  EXPECT_FALSE(model_.data(model_.index(0), Qt::DisplayRole).isValid());
}

TEST_F(LineListModelTest, ChangeEndsItsResetWhenTheChangeFails) {
  QSignalSpy started(&model_, &QAbstractItemModel::modelAboutToBeReset);
  QSignalSpy ended(&model_, &QAbstractItemModel::modelReset);
  try {
    const LineListModel::Change change(model_);
    lines_.emplace_back("0150 jp   0153");
    throw std::runtime_error("the list cannot take another line");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(model_.rowCount(), 1);
}

// Only the lines asked for are made: the one row, and none for anything but its text or
// for a row outside the list.
TEST_F(LineListModelTest, MakesOnlyTheLinesAskedFor) {
  lines_ = {"a", "b", "c", "d"};
  EXPECT_EQ(model_.rowCount(), 4);
  EXPECT_EQ(model_.data(model_.index(2), Qt::DisplayRole), "c");
  EXPECT_FALSE(model_.data(model_.index(1), Qt::FontRole).isValid());
  EXPECT_FALSE(model_.data(model_.index(4), Qt::DisplayRole).isValid());
  EXPECT_FALSE(model_.data(QModelIndex(), Qt::DisplayRole).isValid());
  EXPECT_EQ(asked_, std::vector<std::size_t>{2});
}

// A list draws the first bytes of a line only: the model asks for no more, however long
// the line, so a line of a hundred megabytes costs the view no more than a short one.
TEST(LineListModelLongLineTest, AsksForTheShownPartOfALineOnly) {
  class LongLines final : public LineList {
   public:
    [[nodiscard]] std::size_t count() const override { return 1; }
    [[nodiscard]] std::string line(std::size_t /*index*/) const override {
      ADD_FAILURE() << "the model asked for a whole line";
      return std::string(std::size_t{100} << 20, 'x');
    }
    [[nodiscard]] std::string shown_line(std::size_t /*index*/) const override {
      return std::string(kMostShownBytes, 'x');
    }
  };
  const LongLines lines;
  const LineListModel model(lines);
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString().size(),
            static_cast<qsizetype>(LineList::kMostShownBytes));
}

// A view counts its rows in an int: a longer list shows its first INT_MAX lines, and
// the last of those is the line at INT_MAX - 1.
TEST(LineListModelCountTest, ShowsAtMostIntMaxLines) {
  struct Case {
    std::size_t count;
    int rows;
  };
  constexpr auto kMost = static_cast<std::size_t>(INT_MAX);
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {kMost, INT_MAX},
      {kMost + 1, INT_MAX},
      {std::size_t{1} << 32, INT_MAX},
      {(std::size_t{1} << 32) + 5, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::size_t asked = 0;
    const testing::FunctionLines lines([&c] { return c.count; },
                                       [&asked](std::size_t row) {
                                         asked = row;
                                         return std::string("line");
                                       });
    const LineListModel model(lines);
    EXPECT_EQ(model.rowCount(), c.rows);
    EXPECT_EQ(model.rowCount(model.index(0)), 0) << "a row has no rows of its own";
    if (c.rows == 0) continue;
    EXPECT_EQ(model.data(model.index(c.rows - 1), Qt::DisplayRole), "line");
    EXPECT_EQ(asked, static_cast<std::size_t>(c.rows - 1));
  }
}

}  // namespace
}  // namespace talvex
