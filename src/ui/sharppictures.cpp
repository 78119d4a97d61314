// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/sharppictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMetaProperty>
#include <QPixmap>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

struct TSharpPicture
{
    QImage Plain; // the layout's picture, as loaded from its resource
    QString Dense; // the resource of its drawing at twice the density
};

// Every picture that has a dense drawing beside it.
QList<TSharpPicture> SharpPictures()
{
    QList<TSharpPicture> pictures;
    const QDir images(u":/images"_s);
    const QStringList names = images.entryList({u"*@2x.*"_s}, QDir::Files);
    for (const QString &name : names) {
        const qsizetype mark = name.lastIndexOf(u"@2x."_s);
        const QString plainName = name.left(mark) + name.mid(mark + 3);
        QImage plain(images.filePath(plainName));
        if (!plain.isNull())
            pictures.append({plain.convertToFormat(QImage::Format_ARGB32), images.filePath(name)});
    }
    return pictures;
}

} // namespace

void LoadSharpPictures(QWidget *form)
{
    // The densest screen of the session: a window may be moved there.
    if (qApp->devicePixelRatio() <= 1.0)
        return;
    const QList<TSharpPicture> pictures = SharpPictures();
    if (pictures.isEmpty())
        return;
    // The forms name each picture by its resource, which a control does not keep: the picture it
    // was given is known by its pixels.
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : std::as_const(widgets)) {
        const QMetaObject *meta = widget->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.metaType().id() != QMetaType::QPixmap || !property.isWritable())
                continue;
            const QPixmap current = property.read(widget).value<QPixmap>();
            if (current.isNull() || current.devicePixelRatio() != 1.0)
                continue;
            const QImage shown = current.toImage().convertToFormat(QImage::Format_ARGB32);
            for (const TSharpPicture &picture : pictures) {
                if (picture.Plain.size() != shown.size() || picture.Plain != shown)
                    continue;
                QPixmap dense(picture.Dense);
                dense.setDevicePixelRatio(2.0);
                if (!dense.isNull() && dense.deviceIndependentSize().toSize() == current.size())
                    property.write(widget, dense);
                break;
            }
        }
    }
}

QImage SharpPicture(const QString &resource, qreal ratio)
{
    if (ratio > 1.0) {
        const qsizetype dot = resource.lastIndexOf(u'.');
        const QString name = dot < 0 ? QString(resource + u"@2x"_s)
                                     : QString(resource.left(dot) + u"@2x"_s + resource.mid(dot));
        const QImage dense(name);
        if (!dense.isNull())
            return dense;
    }
    return QImage(resource);
}
