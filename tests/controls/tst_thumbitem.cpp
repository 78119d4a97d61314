// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <stdexcept>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "controls/jpegloader.h"
#include "controls/tthumbitem.h"
#include "controls/tthumbitems.h"

using namespace Qt::StringLiterals;

namespace {

QImage Flat(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestThumbItem : public QObject
{
    Q_OBJECT

private slots:
    void pictureExtension_data();
    void pictureExtension();
    void loadsPictureFiles_data();
    void loadsPictureFiles();
    void failedLoadKeepsBitmap_data();
    void failedLoadKeepsBitmap();
    void grabbedFrameFromJpegFile_data();
    void grabbedFrameFromJpegFile();
    void cellPicture_data();
    void cellPicture();
    void sharedCellPictures();
};

void TestThumbItem::pictureExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");
    QTest::newRow("plain path") << u"/home/me/clip.jpg"_s << u".jpg"_s;
    QTest::newRow("case kept") << u"/home/me/CLIP.JPG"_s << u".JPG"_s;
    QTest::newRow("last dot counts") << u"/home/me/a.tar.bmp"_s << u".bmp"_s;
    QTest::newRow("dot only in a folder name") << u"/home/me.d/clip"_s << QString();
    QTest::newRow("dot only before a backslash") << u"C:\\my.videos\\clip"_s << QString();
    QTest::newRow("Windows path") << u"C:\\videos\\clip.avi"_s << u".avi"_s;
    QTest::newRow("drive-relative name") << u"c:clip.mp4"_s << u".mp4"_s;
    QTest::newRow("dot only before a colon") << u"my.disk:clip"_s << QString();
    QTest::newRow("name that is all extension") << u"/home/me/.jpg"_s << u".jpg"_s;
}

// Guards against taking a dot of a folder name, or a lower-cased extension, as the file's type.
void TestThumbItem::pictureExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QCOMPARE(TThumbItem::PictureExtension(fileName), extension);
}

void TestThumbItem::loadsPictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("bitmapSize");

    QTest::newRow("640x480 .bmp shrinks to 100x100")
        << u"big.bmp"_s << QByteArray("BMP") << QSize(640, 480) << QSize(100, 100);
    QTest::newRow("640x480 .jpg shrinks to 100x100")
        << u"big.jpg"_s << QByteArray("JPG") << QSize(640, 480) << QSize(100, 100);
    QTest::newRow("80x60 .bmp stays 80x60")
        << u"small.bmp"_s << QByteArray("BMP") << QSize(80, 60) << QSize(80, 60);
    QTest::newRow(".JPG in capitals gives no picture")
        << u"caps.JPG"_s << QByteArray("JPG") << QSize(640, 480) << QSize(0, 0);
    QTest::newRow(".jpeg gives no picture")
        << u"long.jpeg"_s << QByteArray("JPG") << QSize(640, 480) << QSize(0, 0);
    QTest::newRow("a video name gives no picture")
        << u"clip.avi"_s << QByteArray() << QSize() << QSize(0, 0);
}

// Guards against loading by content or case-blind extension, against skipping the shrink, and
// against a video name keeping the previous picture.
void TestThumbItem::loadsPictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, bitmapSize);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!format.isEmpty())
        QVERIFY(Flat(pictureSize.width(), pictureSize.height(), qRgb(40, 160, 90))
                    .save(path, format.constData(), 100));
    TThumbItem item;
    item.setBitmap(Flat(7, 7, qRgb(1, 2, 3)));
    item.setFileName(path);
    QCOMPARE(item.FileName(), path);
    QCOMPARE(item.Bitmap().size(), bitmapSize);
    if (bitmapSize.isEmpty()) {
        QVERIFY(item.Bitmap().isNull());
        return;
    }
    QCOMPARE(item.Bitmap().format(), QImage::Format_RGB888);
    const QRgb centre = item.Bitmap().pixel(bitmapSize.width() / 2, bitmapSize.height() / 2);
    QVERIFY(qAbs(qRed(centre) - 40) <= 3 && qAbs(qGreen(centre) - 160) <= 3
            && qAbs(qBlue(centre) - 90) <= 3);
}

void TestThumbItem::failedLoadKeepsBitmap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing .jpg") << u"missing.jpg"_s << QByteArray();
    QTest::newRow("missing .bmp") << u"missing.bmp"_s << QByteArray();
    QTest::newRow("garbage .jpg") << u"garbage.jpg"_s << QByteArray("not a picture");
    QTest::newRow("garbage .bmp") << u"garbage.bmp"_s << QByteArray("not a picture");
    QTest::newRow("PNG named .bmp") << u"png.bmp"_s << QByteArray("png");
}

// Guards against a failed load that loses the name, clears the old picture or passes silently.
void TestThumbItem::failedLoadKeepsBitmap()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (content == "png")
        QVERIFY(Flat(8, 8, qRgb(9, 9, 9)).save(path, "PNG"));
    else if (!content.isNull())
        QVERIFY(WriteFile(path, content));

    TThumbItem item;
    const QImage old = Flat(7, 7, qRgb(1, 2, 3));
    item.setBitmap(old);
    QString message;
    try {
        item.setFileName(path);
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(item.FileName(), path);
    QCOMPARE(item.Bitmap(), old);
}

void TestThumbItem::grabbedFrameFromJpegFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("taken");
    QTest::newRow("frame") << QByteArray("JPG") << true;
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("garbage") << QByteArray("not a picture") << false;
    QTest::newRow("cut inside the header") << QByteArray("cut") << false;
}

// Guards against a frame that is kept but no longer decodes to the picture the encoder wrote,
// a broken file that passes without an error, and a failure that loses the old picture.
void TestThumbItem::grabbedFrameFromJpegFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"thumb1.jpg"_s);
    QImage frame(320, 180, QImage::Format_RGB888);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    if (content == "JPG" || content == "cut")
        QVERIFY(frame.save(path, "JPG", 75));
    else if (!content.isNull())
        QVERIFY(WriteFile(path, content));
    if (content == "cut")
        QVERIFY(WriteFile(path, ReadFile(path).left(200)));

    TThumbItem item;
    const QImage old = Flat(7, 7, qRgb(1, 2, 3));
    item.setBitmap(old);
    const quint64 oldKey = item.BitmapKey();
    QString message;
    try {
        item.setBitmapFromJpegFile(path);
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }
    if (!taken) {
        QVERIFY2(message.contains(path), qPrintable(message));
        QCOMPARE(item.Bitmap(), old);
        QCOMPARE(item.BitmapKey(), oldKey);
        return;
    }
    QCOMPARE(message, QString());
    const QImage decoded = LoadJpegFile(path);
    QCOMPARE(item.BitmapSize(), QSize(320, 180));
    QVERIFY(item.HasBitmap());
    QVERIFY(item.BitmapKey() != oldKey);
    // Decoded anew each time, and the same pixels each time; the file may be gone by then.
    QVERIFY(QFile::remove(path));
    QCOMPARE(item.Bitmap(), decoded);
    QCOMPARE(item.Bitmap(), decoded);
    // Writing the name replaces the frame by the name's picture, empty for a video.
    item.setFileName(dir.filePath(u"clip.avi"_s));
    QVERIFY(item.Bitmap().isNull());
    QVERIFY(!item.HasBitmap());
}

void TestThumbItem::cellPicture_data()
{
    QTest::addColumn<bool>("asJpeg");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("inList");
    QTest::addColumn<bool>("newCellSize");
    QTest::addColumn<bool>("keptOnArrival");
    QTest::addColumn<bool>("keptWhenDrawn");
    QTest::newRow("frame in a list: made on arrival")
        << true << QSize(640, 360) << true << false << true << true;
    QTest::newRow("small frame in a list: made on arrival, as it needs decoding")
        << true << QSize(16, 9) << true << false << true << true;
    QTest::newRow("large pixels in a list: made on arrival")
        << false << QSize(300, 200) << true << false << true << true;
    QTest::newRow("pixels no more than the cell: stretched anew")
        << false << QSize(100, 99) << true << false << false << false;
    QTest::newRow("item on its own: made when first drawn")
        << true << QSize(640, 360) << false << false << false << true;
    QTest::newRow("new cell size: made again when drawn")
        << true << QSize(640, 360) << true << true << false << true;
}

// Guards against a grid that decodes frames while it scrolls (the cell picture must be made
// when the picture arrives) and against a cell picture that is not the plain stretch of the
// full picture, or that outlives a change of the cell size.
void TestThumbItem::cellPicture()
{
    QFETCH(bool, asJpeg);
    QFETCH(QSize, pictureSize);
    QFETCH(bool, inList);
    QFETCH(bool, newCellSize);
    QFETCH(bool, keptOnArrival);
    QFETCH(bool, keptWhenDrawn);
    QTemporaryDir dir;
    QImage picture(pictureSize, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    const QString path = dir.filePath(u"frame.jpg"_s);
    QVERIFY(picture.save(path, "JPG", 80));

    TThumbItems list;
    list.setCellFormat(QSize(110, 90), 1);
    TThumbItem single;
    TThumbItem *item = inList ? list.Add() : &single;
    if (asJpeg) {
        item->setBitmapFromJpegFile(path);
        picture = LoadJpegFile(path);
        QCOMPARE(item->JpegBytes(), ReadFile(path));
    } else {
        item->setBitmap(picture);
        QVERIFY(item->JpegBytes().isEmpty());
    }
    QSize cell(110, 90);
    if (newCellSize) {
        cell = QSize(60, 45);
        list.setCellFormat(cell, 1);
    }
    QCOMPARE(item->CellPictureKept(cell, 1), keptOnArrival);

    QImage expected(cell, QImage::Format_RGB32);
    expected.fill(qRgb(216, 216, 216));
    QPainter(&expected).drawImage(QRect(QPoint(0, 0), cell), picture);
    const auto cellPicture
        = [&] { return item->CellPicture(cell, 1).convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(cellPicture(), expected);
    QCOMPARE(item->CellPictureKept(cell, 1), keptWhenDrawn);
    QCOMPARE(cellPicture(), expected);

    // A new picture is never shown through the old one's cell picture.
    item->setBitmap(Flat(400, 300, qRgb(9, 8, 7)));
    QCOMPARE(cellPicture(), Flat(cell.width(), cell.height(), qRgb(9, 8, 7)));
}

// Guards against a long list that keeps one cell picture per item for a picture they all share,
// and against sharing one for pictures that differ, be it only by a pixel changed in a copy.
void TestThumbItem::sharedCellPictures()
{
    const QSize cell(110, 90);
    TThumbItems list;
    list.setCellFormat(cell, 1);
    const QImage red = Flat(300, 200, qRgb(200, 0, 0));
    QImage changed = red;
    changed.setPixel(0, 0, qRgb(0, 0, 255));
    const QList<QImage> given = {red, red, Flat(300, 200, qRgb(0, 200, 0)), red, changed};
    for (const QImage &picture : given)
        list.Add()->setBitmap(picture);
    const auto cellOf = [&](int index) { return list.Items(index)->CellPicture(cell, 1); };
    QCOMPARE(cellOf(1).cacheKey(), cellOf(0).cacheKey());
    QCOMPARE(cellOf(3).cacheKey(), cellOf(0).cacheKey());
    for (int i = 0; i < given.size(); ++i) {
        QImage expected(cell, QImage::Format_RGB32);
        QPainter(&expected).drawImage(QRect(QPoint(0, 0), cell), given[i]);
        QCOMPARE(cellOf(i).convertToFormat(QImage::Format_RGB32), expected);
    }
}

QTEST_GUILESS_MAIN(TestThumbItem)
#include "tst_thumbitem.moc"
