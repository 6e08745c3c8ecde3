// The font chooser a ROM image or archive of several fonts opens, and the preview strips
// it shows.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>
#include <string>
#include <vector>

#include "font/nftr_decoder.h"
#include "tests/support/nftr_builder.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/font_chooser.h"

using namespace vireon;
using vireon::testing::NftrBuilder;

namespace {

FontOffer Offer(const char* path, int glyphs, int width, int height, int bits) {
  FontOffer offer;
  offer.path = QString::fromLatin1(path);
  offer.glyphCount = glyphs;
  offer.cellWidth = width;
  offer.cellHeight = height;
  offer.bitsPerPixel = bits;
  offer.preview = QImage(40, height, QImage::Format_Grayscale8);
  offer.preview.fill(255);
  return offer;
}

// A broken font first, then three that can be read.
FontChoiceRequest Request() {
  FontChoiceRequest request;
  request.file = QStringLiteral("/games/game.nds");
  FontOffer broken;
  broken.path = QStringLiteral("/data/font/broken.NFTR");
  broken.problem = QStringLiteral("Invalid NFTR file /games/game.nds:/data/font/broken.NFTR: header size 0 is below 16");
  request.offers = {broken, Offer("/data/font/talk.NFTR", 120, 8, 12, 2), Offer("/data/font.narc/0", 11, 8, 8, 1),
                    Offer("/data/font.narc/1", 300, 16, 16, 4)};
  return request;
}

QStringList RowTexts(QTreeWidget& list, int row) {
  QStringList texts;
  for (int column = 0; column < list.columnCount(); ++column) texts.push_back(list.topLevelItem(row)->text(column));
  return texts;
}

// `count` glyphs of `width` x `height` cells at `bits` per pixel, every pixel of glyph k at
// value k modulo the deepest shade plus one.
DecodedFont Font(int count, int width, int height, int bits) {
  NftrBuilder builder;
  builder.Cell(width, height, (width * height * bits + 7) / 8).BitsPerPixel(bits);
  const int deepest = (1 << bits) - 1;
  for (int k = 0; k < count; ++k) {
    const char shade = static_cast<char>('0' + (k % deepest) + 1);
    builder.ShadedGlyph(std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), shade)));
  }
  builder.MapDirect('A', static_cast<std::uint16_t>('A' + count - 1), 0);
  Result<DecodedFont> font = DecodeNftr(builder.Build(), "test.nftr");
  if (!font) qFatal("%s", font.error().c_str());
  return std::move(font).value();
}

// Once the chooser is shown, selects `position` and presses Open, or Cancel without one.
void AnswerChooser(std::optional<std::size_t> position) {
  QTimer::singleShot(0, [position] {
    FontChooser* chooser = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<FontChooser*>(widget); shown != nullptr && shown->isVisible()) chooser = shown;
    }
    if (chooser == nullptr) qFatal("the font chooser was not shown");
    if (!position) {
      chooser->reject();
      return;
    }
    chooser->SelectFont(*position);
    chooser->openButton().click();
  });
}

}  // namespace

class FontChooserTest : public QObject {
  Q_OBJECT

 private slots:
  void listsEachFontAndOnlyReadableOnesCanBeChosen() {
    const FontChoiceRequest request = Request();
    FontChooser chooser(request);
    QTreeWidget& list = chooser.fontList();
    QCOMPARE(list.topLevelItemCount(), 4);
    QCOMPARE(RowTexts(list, 1), (QStringList{"/data/font/talk.NFTR", "120", "8 x 12", "2", ""}));
    QCOMPARE(RowTexts(list, 3), (QStringList{"/data/font.narc/1", "300", "16 x 16", "4", ""}));
    QVERIFY(!list.topLevelItem(1)->data(4, Qt::DecorationRole).isNull());
    // The broken font is listed with its problem but cannot be selected.
    QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("cannot be read"));
    QCOMPARE(list.topLevelItem(0)->toolTip(0), request.offers[0].problem);
    QVERIFY(!(list.topLevelItem(0)->flags() & Qt::ItemIsSelectable));

    // The first font that can be read is selected, so Open works at once.
    QCOMPARE(chooser.SelectedFont(), std::optional<std::size_t>(1));
    QVERIFY(chooser.openButton().isEnabled());
    chooser.SelectFont(0);
    QCOMPARE(chooser.SelectedFont(), std::optional<std::size_t>(1));
    chooser.SelectFont(2);
    QCOMPARE(chooser.SelectedFont(), std::optional<std::size_t>(2));
    list.clearSelection();
    QCOMPARE(chooser.SelectedFont(), std::nullopt);
    QVERIFY(!chooser.openButton().isEnabled());
  }

  void findTheFontSelectsWhatItFound() {
    FontChoiceRequest request = Request();
    int asked = 0;
    std::optional<std::size_t> answer = 3;
    request.findFont = [&] {
      ++asked;
      return answer;
    };
    FontChooser chooser(request);
    QVERIFY(chooser.findButton().isEnabled());
    QTest::mouseClick(&chooser.findButton(), Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(chooser.SelectedFont(), std::optional<std::size_t>(3));
    QVERIFY2(chooser.findResult().text().contains(QStringLiteral("/data/font.narc/1")), qPrintable(chooser.findResult().text()));

    // Nothing found: the selection stays and the chooser says so.
    answer = std::nullopt;
    chooser.findFont();
    QCOMPARE(chooser.SelectedFont(), std::optional<std::size_t>(3));
    QCOMPARE(chooser.findResult().text(), QStringLiteral("No font explains the ink of the screenshot."));
  }

  void withoutAScreenshotThereIsNothingToFindWith() {
    const FontChoiceRequest request = Request();
    FontChooser chooser(request);
    QVERIFY(!chooser.findButton().isEnabled());
    QVERIFY(chooser.findResult().text().contains(QStringLiteral("screenshot")));
  }

  // The real dialogs show the chooser modally and hand back what was opened.
  void systemDialogsGiveTheFontOpenedOrNothing() {
    const FontChoiceRequest request = Request();
    SystemDialogs dialogs;
    AnswerChooser(3);
    QCOMPARE(dialogs.AskFont(nullptr, request), std::optional<std::size_t>(3));
    AnswerChooser(std::nullopt);
    QCOMPARE(dialogs.AskFont(nullptr, request), std::nullopt);
  }

  void previewStripsShowTheFirstGlyphsWithinTheirBounds_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QSize>("size");
    QTest::newRow("few glyphs, as wide as they need") << 5 << 6 << 5 << 1 << QSize(5 * 7 - 1, 5);
    QTest::newRow("many glyphs, as many as fit") << 200 << 8 << 8 << 2 << QSize(35 * 9 - 1, 8);
    QTest::newRow("tall cells scaled down") << 4 << 16 << 64 << 1 << QSize(qRound((4 * 17 - 1) / 2.0), 32);
  }
  void previewStripsShowTheFirstGlyphsWithinTheirBounds() {
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    QFETCH(QSize, size);
    const DecodedFont font = Font(count, width, height, bits);
    const QImage strip = FontPreviewStrip(font);
    QCOMPARE(strip.size(), size);
    if (height > kPreviewHeight) return;
    // Cells side by side with a blank column between; shades as greys, the fullest white.
    const int deepest = (1 << bits) - 1;
    for (int k = 0; k < std::min(count, 3); ++k) {
      const int left = k * (width + 1);
      QCOMPARE(qGray(strip.pixel(left, 0)), ((k % deepest) + 1) * 255 / deepest);
      if (left + width < strip.width()) QCOMPARE(qGray(strip.pixel(left + width, 0)), 0);
    }
  }
};

QTEST_MAIN(FontChooserTest)
#include "font_chooser_test.moc"
