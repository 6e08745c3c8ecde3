#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "batch/ocr_output.h"

namespace vireon::ocr {
namespace {

TEST(PlainText, WritesEachLineBreakAsALineFeed) {
  EXPECT_EQ(PlainText(u"AB\r\nCD\r\n"), "AB\nCD\n");
  EXPECT_EQ(PlainText(u"\r\n\r\n"), "\n\n");
  // Only the pair is a line break; a lone carriage return or line feed is a character.
  EXPECT_EQ(PlainText(u"A\rB\nC\n\r"), "A\rB\nC\n\r");
  EXPECT_EQ(PlainText(std::u16string{u'A', char16_t{0xD800}}), "A\xEF\xBF\xBD");
}

TEST(JsonLine, HoldsTheWholeOutcomeOnOneLine) {
  ImageOutcome outcome;
  outcome.file = "shots/\"one\".bmp";
  outcome.reading.engine = Engine::Classic;
  outcome.reading.textLines = {u"HI"};
  outcome.settings = RecognitionSettings{-3, 1000000, 4};
  outcome.reversedColorCheck = true;
  outcome.reading.rectangle = PixelRect{2, 3, 40, 50};
  outcome.reading.classicRecords = {
      {CharBox{4, 3, 10, 12, 0x804020}, 3, u'H'},
      {CharBox{10, 3, 16, 12, 0x804020}, 7, std::nullopt},
      {CharBox{16, 3, 22, 12, -1}, std::nullopt, std::nullopt},
      {CharBox::LineBreak(), std::nullopt, std::nullopt},
  };
  outcome.markedCount = 42;

  const std::string line = JsonLine(outcome);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);

  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject object = document.object();
  EXPECT_EQ(object["file"].toString(), QString("shots/\"one\".bmp"));
  EXPECT_EQ(object["text"].toString(), QString("HI\r\n"));
  const QJsonObject settings = object["settings"].toObject();
  EXPECT_EQ(settings["thickness"].toInt(), -3);
  EXPECT_EQ(settings["colorGap"].toInt(), 1000000);
  EXPECT_EQ(settings["colorCount"].toInt(), 4);
  EXPECT_EQ(settings["reversed"].toBool(), true);
  EXPECT_EQ(object["rect"].toArray(), QJsonArray({2, 3, 40, 50}));
  EXPECT_EQ(object["marked"].toInt(), 42);

  const QJsonArray boxes = object["boxes"].toArray();
  ASSERT_EQ(boxes.size(), 4);
  const QJsonObject first = boxes[0].toObject();
  EXPECT_EQ(first["left"].toInt(), 4);
  EXPECT_EQ(first["top"].toInt(), 3);
  EXPECT_EQ(first["right"].toInt(), 10);
  EXPECT_EQ(first["bottom"].toInt(), 12);
  EXPECT_EQ(first["color"].toInt(), 0x804020);
  EXPECT_EQ(first["glyph"].toInt(), 3);
  EXPECT_EQ(first["code"].toInt(), 'H');
  // A glyph without a character, a box that matched nothing, a line break.
  EXPECT_EQ(boxes[1].toObject()["glyph"].toInt(), 7);
  EXPECT_TRUE(boxes[1].toObject()["code"].isNull());
  EXPECT_EQ(boxes[2].toObject()["color"].toInt(), -1);
  EXPECT_TRUE(boxes[2].toObject()["glyph"].isNull());
  const QJsonObject lineBreak = boxes[3].toObject();
  EXPECT_EQ(lineBreak["left"].toInt(), -1);
  EXPECT_EQ(lineBreak["bottom"].toInt(), -1);
  EXPECT_TRUE(lineBreak["glyph"].isNull());
  EXPECT_TRUE(lineBreak["code"].isNull());
}

}  // namespace
}  // namespace vireon::ocr
