// Pictures written by Qt's own BMP, PNG and JPEG writers read right.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include "picinfo/picinfo.h"
#include "picinfo_fixtures.h"

namespace zuna {
namespace {

// An odd size, so that width and height cannot be swapped unnoticed.
QImage Picture(QImage::Format format = QImage::Format_RGB32) {
    QImage image(37, 23, format);
    image.fill(QColor(200, 30, 90));
    // The row wraps at the height: columns 0 to 22 take rows 0 to 22, then column 23 starts again
    // at row 0, so every y stays inside the 23 rows.
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, x % image.height(), Qt::white);
    return image;
}

// The format is passed explicitly, so the ending of the name does not choose the writer. A failed
// write is recorded with Qt's error text, but the path is still returned and the calling test runs
// on.
std::string Save(const test::TempDir& dir, const std::string& name, const QImage& image,
                 const char* format, bool progressive = false, const QString& comment = {}) {
    const std::string path = dir.file(name);
    QImageWriter writer(QString::fromStdString(path), format);
    writer.setProgressiveScanWrite(progressive);
    // Without a comment no text is set, which the cases expecting an empty result rely on.
    if (!comment.isEmpty()) writer.setText(QStringLiteral("Comment"), comment);
    EXPECT_TRUE(writer.write(image)) << name << ": " << writer.errorString().toStdString();
    return path;
}

TEST(QtWrittenPictures, SizesFromEachWriter) {
    test::TempDir dir;
    struct Case {
        const char* name;
        const char* format;
        QImage image;
    };
    // The conversions vary the pixel depth while the size stays 37 by 23. In the mono bitmap a row
    // of 37 bits takes 5 bytes, padded to 8.
    const Case cases[] = {
        {"rgb.bmp", "bmp", Picture()},
        {"indexed.BMP", "bmp", Picture().convertToFormat(QImage::Format_Indexed8)},
        {"mono.bmp", "bmp", Picture().convertToFormat(QImage::Format_Mono)},
        {"rgb.png", "png", Picture()},
        {"alpha.png", "png", Picture(QImage::Format_ARGB32)},
        {"grey.png", "png", Picture().convertToFormat(QImage::Format_Grayscale8)},
        {"rgb.jpg", "jpeg", Picture()},
        {"grey.jpeg", "jpeg", Picture().convertToFormat(QImage::Format_Grayscale8)},
    };
    for (const Case& c : cases) {
        const std::string path = Save(dir, c.name, c.image, c.format);
        // No picture has a negative size, so the checks below pass only if the call sets both
        // values.
        int32_t w = -7;
        int32_t h = -9;
        EXPECT_EQ(Get_Pic_Info(path, w, h), "") << c.name;
        EXPECT_EQ(w, 37) << c.name;
        EXPECT_EQ(h, 23) << c.name;
    }
}

TEST(QtWrittenPictures, JpegCommentIsTheResult) {
    test::TempDir dir;
    const std::string path = Save(dir, "c.jpg", Picture(), "jpeg", false, QStringLiteral("ズナ"));
    int32_t w = -7;
    int32_t h = -9;
    // Qt writes each text as a comment segment "key: value" before the frame header.
    EXPECT_EQ(Get_Pic_Info(path, w, h), "Comment: ズナ");
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
}

TEST(QtWrittenPictures, ProgressiveJpegIsRefusedAtItsFrameHeader) {
    test::TempDir dir;
    const std::string path = Save(dir, "p.jpg", Picture(), "jpeg", true);
    int32_t w = -7;
    int32_t h = -9;
    const std::string result = Get_Pic_Info(path, w, h);
    // Only the beginning is compared, since an address follows it. FFC2 is the marker that opens a
    // progressive frame.
    EXPECT_EQ(result.rfind("error4 未確認のﾏｰｶ：FFC2 ｱﾄﾞﾚｽ：", 0), 0u) << result;
    // A refused picture leaves both of the caller's values as they were.
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -9);
}

}  // namespace
}  // namespace zuna
