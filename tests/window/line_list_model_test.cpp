// The model between a line list and its view: the characters it shows and how it tells
// the view of changes.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <stdexcept>

#include "line_list_model.h"
#include "windows_1251.h"

namespace talvex {
namespace {

TEST(Windows1251Test, ShowsEachByteAsItsCharacter) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  const Case cases[] = {
      {0x20, u' '},      {0x41, u'A'},      {0x7F, 0x007F},    {0x80, 0x0402},
      {0x88, 0x20AC},    {0x98, 0x0098},    {0xA8, 0x0401},    {0xB9, 0x2116},
      {0xBF, 0x0457},    {0xC0, 0x0410},    {0xDF, 0x042F},    {0xE0, 0x0430},
      {0xFF, 0x044F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_1251_character(c.byte), c.character) << "byte " << int{c.byte};
  }
}

TEST(Windows1251Test, TurnsALineIntoOneCharacterPerByte) {
  EXPECT_EQ(windows_1251_text("     0150 C3 53 01     jp   0153"),
            "     0150 C3 53 01     jp   0153");
  EXPECT_EQ(windows_1251_text("ld \xC0\xE1\xE2"), QString::fromUtf16(u"ld \u0410\u0431\u0432"));
  EXPECT_EQ(windows_1251_text(""), "");
}

class LineListModelTest : public ::testing::Test {
 protected:
  LineList lines_;
  LineListModel model_{lines_};
};

TEST_F(LineListModelTest, KeepsTheModelContractThroughChanges) {
  const QAbstractItemModelTester tester(&model_,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  {
    const LineListModel::Change change(model_);
    for (const char* line : {"     0150 C3 53 01     jp   0153", "", "\xC0", "end"}) {
      lines_.append(line);
    }
  }
  EXPECT_EQ(model_.rowCount(), 4);
  EXPECT_EQ(model_.data(model_.index(0), Qt::DisplayRole), "     0150 C3 53 01     jp   0153");
  EXPECT_EQ(model_.data(model_.index(1), Qt::DisplayRole), "");
  EXPECT_EQ(model_.data(model_.index(2), Qt::DisplayRole), QString(QChar(0x0410)));
  EXPECT_FALSE(model_.data(model_.index(0), Qt::EditRole).isValid());
  EXPECT_FALSE(model_.data(model_.index(4), Qt::DisplayRole).isValid());
  {
    const LineListModel::Change change(model_);
    lines_.clear();
  }
  EXPECT_EQ(model_.rowCount(), 0);
}

TEST_F(LineListModelTest, ChangeEndsItsResetWhenTheChangeFails) {
  QSignalSpy started(&model_, &QAbstractItemModel::modelAboutToBeReset);
  QSignalSpy ended(&model_, &QAbstractItemModel::modelReset);
  try {
    const LineListModel::Change change(model_);
    lines_.append("0150 jp   0153");
    throw std::runtime_error("the list cannot take another line");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(model_.rowCount(), 1);
}

}  // namespace
}  // namespace talvex
