// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include "tools/common/formfile.h"

using namespace Qt::StringLiterals;

namespace {

const QString SourceDir = QStringLiteral(QUENBRY_SOURCE_DIR);

// The files a resource collection names, by resource path (":/images/btn_go.bmp").
bool ReadQrc(const QString &path, QMap<QString, QString> *files, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + u": "_s + file.errorString();
        return false;
    }
    const QDir base = QFileInfo(path).absoluteDir();
    QXmlStreamReader xml(&file);
    QString prefix;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"qresource"_s) {
            prefix = xml.attributes().value(u"prefix"_s).toString();
        } else if (xml.name() == u"file"_s) {
            const QString alias = xml.attributes().value(u"alias"_s).toString();
            const QString relative = xml.readElementText().trimmed();
            const QString name = alias.isEmpty() ? relative : alias;
            QString resource = u":"_s + prefix;
            if (!resource.endsWith(u'/'))
                resource += u'/';
            files->insert(resource + name, QDir::cleanPath(base.absoluteFilePath(relative)));
        }
    }
    if (xml.hasError()) {
        *error = u"%1: line %2: %3"_s.arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

// The base name of the application icon's files, as the desktop entry names it.
QString IconName()
{
    QFile entry(SourceDir + u"/resources/quenbry.desktop"_s);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression key(u"^Icon=(.+)$"_s, QRegularExpression::MultilineOption);
    return key.match(QString::fromUtf8(entry.readAll())).captured(1).trimmed();
}

} // namespace

// The pictures under resources/images are drawn for the controls of the forms; a picture of
// another size makes AutoSize move the layout, and one no control shows is dead weight.
class TestFormPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureFitsControl_data();
    void pictureFitsControl();
    void everyPictureShown();
    void densePictureBeside_data();
    void densePictureBeside();
    void iconSizes_data();
    void iconSizes();

private:
    QMap<QString, QString> FResources; // resource path -> file
    QList<TFormFile> FForms;
    QString FImages;
    QString FIconName;
};

void TestFormPictures::initTestCase()
{
    QString error;
    QVERIFY2(ReadQrc(SourceDir + u"/resources/images.qrc"_s, &FResources, &error),
             qPrintable(error));
    QVERIFY(!FResources.isEmpty());
    const QDir forms(SourceDir + u"/src/ui"_s);
    for (const QString &name : forms.entryList({u"*.ui"_s}, QDir::Files, QDir::Name)) {
        TFormFile form;
        QVERIFY2(form.Load(forms.filePath(name), &error), qPrintable(error));
        FForms << form;
    }
    QVERIFY(!FForms.isEmpty());
    FImages = QDir::cleanPath(SourceDir + u"/resources/images"_s);
    FIconName = IconName();
    QVERIFY(!FIconName.isEmpty());
}

void TestFormPictures::pictureFitsControl_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("expected");
    for (const TFormFile &form : std::as_const(FForms)) {
        const QString formName = QFileInfo(form.Path()).fileName();
        const auto &widgets = form.Widgets();
        for (auto widget = widgets.cbegin(); widget != widgets.cend(); ++widget) {
            const auto &pictures = widget->Pictures;
            for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture) {
                QSize expected = widget->Geometry.size();
                // A tab's down look is a pixel narrower than its up look, which is the size the
                // form records; the tab keeps its left and top edges when the look changes.
                if (widget->Class == u"TTwoStatesPicButton"_s && picture.key() == u"DownPicture"_s)
                    expected.rwidth() -= 1;
                QTest::addRow("%s %s %s", qPrintable(formName), qPrintable(widget.key()),
                              qPrintable(picture.key()))
                    << picture.value() << expected;
            }
        }
        // The list's stand-ins for a frame still to come and for one that could not be grabbed
        // fill one of its cells exactly.
        if (const TFormWidget grid = form.Widget(u"PhotoThumbPanel1"_s);
            grid.Numbers.contains(u"CellWidth"_s)) {
            for (const QString &picture : {u"nopicture"_s, u"pending"_s})
                QTest::addRow("%s PhotoThumbPanel1 cell %s", qPrintable(formName),
                              qPrintable(picture))
                    << u":/images/%1.png"_s.arg(picture)
                    << QSize(grid.Numbers.value(u"CellWidth"_s),
                             grid.Numbers.value(u"CellHeight"_s));
        }
    }
}

// Guards against a picture redrawn or replaced at another size than its control in the form,
// and against a form naming a picture the resources do not hold.
void TestFormPictures::pictureFitsControl()
{
    QFETCH(QString, resource);
    QFETCH(QSize, expected);
    QVERIFY2(FResources.contains(resource),
             qPrintable(resource + u" is not in resources/images.qrc"_s));
    QImageReader reader(FResources.value(resource));
    const QSize size = reader.size();
    QVERIFY2(size.isValid(), qPrintable(reader.fileName() + u": "_s + reader.errorString()));
    QCOMPARE(size, expected);
}

// Guards against pictures left in resources/images (and shipped) that no control shows.
void TestFormPictures::everyPictureShown()
{
    QSet<QString> shown;
    for (const TFormFile &form : std::as_const(FForms))
        for (const TFormWidget &widget : form.Widgets())
            for (const QString &resource : widget.Pictures)
                shown << FResources.value(resource);
    // Shown by the code rather than a form: the list's stand-in pictures.
    shown << FResources.value(u":/images/nopicture.png"_s)
          << FResources.value(u":/images/pending.png"_s);
    const QRegularExpression icon(
        u"^%1(-\\d+\\.png|\\.svg)$"_s.arg(QRegularExpression::escape(FIconName)));
    QStringList unshown;
    const QDir images(FImages);
    for (const QString &name : images.entryList(QDir::Files, QDir::Name)) {
        // A dense copy is shown wherever its picture is.
        const QString plain = QString(name).replace(u"@2x."_s, u"."_s);
        if (!shown.contains(images.filePath(plain)) && !icon.match(name).hasMatch())
            unshown << name;
    }
    QVERIFY2(unshown.isEmpty(),
             qPrintable(u"no control in the forms shows "_s + unshown.join(u", "_s)));
}

void TestFormPictures::densePictureBeside_data()
{
    QTest::addColumn<QString>("resource");
    const QRegularExpression icon(
        u"^:/images/%1-\\d+\\.png$"_s.arg(QRegularExpression::escape(FIconName)));
    for (auto it = FResources.cbegin(); it != FResources.cend(); ++it) {
        // The icon comes in sizes of its own.
        if (!it.key().contains(u"@2x."_s) && !icon.match(it.key()).hasMatch())
            QTest::newRow(qPrintable(it.key())) << it.key();
    }
}

// Guards against a picture left blurred on a screen at 150 % or 200 % for want of its dense copy,
// and against a dense copy drawn for another size, which would show out of place.
void TestFormPictures::densePictureBeside()
{
    QFETCH(QString, resource);
    const qsizetype dot = resource.lastIndexOf(u'.');
    const QString dense = resource.left(dot) + u"@2x"_s + resource.mid(dot);
    QVERIFY2(FResources.contains(dense), qPrintable(dense + u" is not in resources/images.qrc"_s));
    QImageReader plainReader(FResources.value(resource));
    QImageReader denseReader(FResources.value(dense));
    QVERIFY2(denseReader.size().isValid(),
             qPrintable(denseReader.fileName() + u": "_s + denseReader.errorString()));
    QCOMPARE(denseReader.size(), plainReader.size() * 2);
    // Of the same kind as its picture: the program's own JPEG reader takes baseline JPEGs only.
    QCOMPARE(denseReader.format(), plainReader.format());
}

void TestFormPictures::iconSizes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    const QRegularExpression sized(
        u"^%1-(\\d+)\\.png$"_s.arg(QRegularExpression::escape(FIconName)));
    const QDir images(FImages);
    for (const QString &name : images.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = sized.match(name);
        if (match.hasMatch())
            QTest::newRow(qPrintable(name)) << images.filePath(name) << match.captured(1).toInt();
    }
}

// Guards against an icon rendered at another size than its file name promises, which the
// window and the installed icon theme both go by.
void TestFormPictures::iconSizes()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QImageReader reader(file);
    QCOMPARE(reader.size(), QSize(size, size));
}

QTEST_MAIN(TestFormPictures)
#include "tst_formpictures.moc"
