// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// A Qt Designer form read as data: where each widget sits, which pictures it shows and its
// captions. The forms are the one record of the windows' layout; the picture tool and the tests
// read them here instead of keeping the positions a second time. Header only, Qt Core only, so
// the stand-alone tool and the tests can both take it without a library.
struct TFormWidget
{
    QString Class;
    QString Parent; // object name of the enclosing widget; empty for the form itself
    QRect Geometry; // as the form records it, relative to Parent
    bool HasGeometry = false;
    QMap<QString, QString> Pictures; // pixmap properties: property name -> ":/images/..."
    QMap<QString, QString> Strings; // string properties such as text and title
    QMap<QString, int> Numbers;     // number properties such as currentIndex
    QStringList Items;              // the texts of a list's items, in order
};

class TFormFile
{
public:
    // Reads the form at `path`; on failure returns false and says why.
    bool Load(const QString &path, QString *error)
    {
        FWidgets.clear();
        FPath = path;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = path + QStringLiteral(": ") + file.errorString();
            return false;
        }
        QXmlStreamReader xml(&file);
        if (!xml.readNextStartElement() || xml.name() != QStringLiteral("ui")) {
            *error = path + QStringLiteral(": not a Qt Designer form");
            return false;
        }
        QString fault;
        ReadInside(xml, QString(), nullptr, &fault);
        if (fault.isEmpty() && xml.hasError())
            fault = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        if (!fault.isEmpty()) {
            *error = path + QStringLiteral(": ") + fault;
            FWidgets.clear();
            return false;
        }
        return true;
    }

    QString Path() const { return FPath; }
    const QMap<QString, TFormWidget> &Widgets() const { return FWidgets; }
    bool Has(const QString &name) const { return FWidgets.contains(name); }
    TFormWidget Widget(const QString &name) const { return FWidgets.value(name); }

    // The widget's rectangle in the coordinates of the form's top widget: its own offset plus
    // those of the widgets around it. Null for an unknown name.
    QRect Rect(const QString &name) const
    {
        const auto found = FWidgets.constFind(name);
        if (found == FWidgets.cend())
            return {};
        QRect rect = found->Geometry;
        for (QString parent = found->Parent; FWidgets.contains(parent);) {
            const TFormWidget outer = FWidgets.value(parent);
            if (outer.Parent.isEmpty())
                break; // the form's own position is where the window opens, not an offset
            rect.translate(outer.Geometry.topLeft());
            parent = outer.Parent;
        }
        return rect;
    }

    // The caption a widget records: its text, else its title.
    QString Text(const QString &name) const
    {
        const TFormWidget widget = FWidgets.value(name);
        return widget.Strings.value(QStringLiteral("text"),
                                    widget.Strings.value(QStringLiteral("title")));
    }

    // Those of `names` the form has no widget with a geometry for.
    QStringList Missing(const QStringList &names) const
    {
        QStringList missing;
        for (const QString &name : names)
            if (!FWidgets.value(name).HasGeometry)
                missing << name;
        return missing;
    }

private:
    // Reads up to the end of the current element. Widgets may sit inside layouts and items;
    // only properties directly inside a widget (`owner`) are its own, not those of list items.
    void ReadInside(QXmlStreamReader &xml, const QString &parent, TFormWidget *owner,
                    QString *fault)
    {
        while (fault->isEmpty() && xml.readNextStartElement()) {
            if (xml.name() == QStringLiteral("widget"))
                ReadWidget(xml, parent, fault);
            else if (owner && xml.name() == QStringLiteral("property"))
                ReadProperty(xml, *owner);
            else if (owner && xml.name() == QStringLiteral("item"))
                ReadItem(xml, *owner);
            else
                ReadInside(xml, parent, nullptr, fault);
        }
    }

    void ReadWidget(QXmlStreamReader &xml, const QString &parent, QString *fault)
    {
        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
        TFormWidget widget;
        widget.Class = xml.attributes().value(QStringLiteral("class")).toString();
        widget.Parent = parent;
        if (name.isEmpty()) {
            *fault = QStringLiteral("line %1: a widget without a name").arg(xml.lineNumber());
            return;
        }
        if (FWidgets.contains(name)) {
            *fault = QStringLiteral("line %1: a second widget named %2")
                         .arg(xml.lineNumber())
                         .arg(name);
            return;
        }
        ReadInside(xml, name, &widget, fault);
        FWidgets.insert(name, widget);
    }

    static void ReadProperty(QXmlStreamReader &xml, TFormWidget &widget)
    {
        const QString property = xml.attributes().value(QStringLiteral("name")).toString();
        while (xml.readNextStartElement()) {
            if (xml.name() == QStringLiteral("rect") && property == QStringLiteral("geometry"))
                widget.HasGeometry = ReadRect(xml, &widget.Geometry);
            else if (xml.name() == QStringLiteral("pixmap"))
                widget.Pictures.insert(property, xml.readElementText().trimmed());
            else if (xml.name() == QStringLiteral("string"))
                widget.Strings.insert(property, xml.readElementText());
            else if (xml.name() == QStringLiteral("number"))
                widget.Numbers.insert(property, xml.readElementText().trimmed().toInt());
            else
                xml.skipCurrentElement();
        }
    }

    // A list item: its text property joins the owner's items.
    static void ReadItem(QXmlStreamReader &xml, TFormWidget &widget)
    {
        TFormWidget item;
        while (xml.readNextStartElement()) {
            if (xml.name() == QStringLiteral("property"))
                ReadProperty(xml, item);
            else
                xml.skipCurrentElement();
        }
        widget.Items << item.Strings.value(QStringLiteral("text"));
    }

    static bool ReadRect(QXmlStreamReader &xml, QRect *rect)
    {
        int values[4] = {0, 0, 0, 0};
        bool seen[4] = {false, false, false, false};
        const QString names[4] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                                  QStringLiteral("height")};
        while (xml.readNextStartElement()) {
            const QString field = xml.name().toString();
            const QString text = xml.readElementText();
            for (int i = 0; i < 4; ++i) {
                if (field == names[i])
                    values[i] = text.toInt(&seen[i]);
            }
        }
        if (!(seen[0] && seen[1] && seen[2] && seen[3]))
            return false;
        *rect = QRect(values[0], values[1], values[2], values[3]);
        return true;
    }

    QString FPath;
    QMap<QString, TFormWidget> FWidgets;
};
