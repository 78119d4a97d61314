// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <stdexcept>

#include <QTest>

#include "controls/tthumbitems.h"

using namespace Qt::StringLiterals;

namespace {

// Reads each item's file name through Count and Items in index order, so a comparison checks both
// the content and the order of the list.
QStringList Names(const TThumbItems &items)
{
    QStringList names;
    for (int i = 0; i < items.Count(); ++i)
        names << items.Items(i)->FileName();
    return names;
}

// Appends one item per name through Add, in the order given, so index i holds names[i].
void Fill(TThumbItems &items, const QStringList &names)
{
    for (const QString &name : names)
        items.Add()->setFileName(name);
}

} // namespace

class TestThumbItems : public QObject
{
    Q_OBJECT

private slots:
    void keepsOrder();
    void refusesBadIndex_data();
    void refusesBadIndex();
};

// Guards against removal or addition out of order (the list order is the conversion order).
void TestThumbItems::keepsOrder()
{
    TThumbItems items;
    Fill(items, {u"a.avi"_s, u"b.avi"_s, u"c.avi"_s, u"d.avi"_s});
    // A freshly added item is expected to carry no picture yet.
    QVERIFY(items.Items(0)->Bitmap().isNull());
    // Removing index 1 from a, b, c, d must close the gap, so c moves to index 1 and d to index 2;
    // the next Delete(2) relies on that.
    items.Delete(1);
    QCOMPARE(Names(items), QStringList({u"a.avi"_s, u"c.avi"_s, u"d.avi"_s}));
    items.Delete(2);
    QCOMPARE(Names(items), QStringList({u"a.avi"_s, u"c.avi"_s}));
    // Add must append: with a and c left, the new item has to be at index 2 and be the very
    // pointer Add returned.
    TThumbItem *added = items.Add();
    QCOMPARE(items.Items(2), added);
    items.Clear();
    QCOMPARE(items.Count(), 0);
}

// Each row pairs a list length with an index outside it: below zero, one past the end, far past,
// and index 0 of an empty list.
void TestThumbItems::refusesBadIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << 3 << -1;
    QTest::newRow("equal to the count") << 3 << 3;
    QTest::newRow("far beyond") << 3 << 1000;
    QTest::newRow("empty list") << 0 << 0;
}

// Guards against reading or erasing outside the list.
void TestThumbItems::refusesBadIndex()
{
    QFETCH(int, count);
    QFETCH(int, index);
    TThumbItems items;
    for (int i = 0; i < count; ++i)
        items.Add();
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.Items(index));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.Delete(index));
    // A refused Delete must leave every item in place.
    QCOMPARE(items.Count(), count);
    // The exception is caught again because the check above only sees its type; its message has to
    // name the index, for example "1000".
    try {
        items.Items(index);
    } catch (const std::out_of_range &error) {
        QVERIFY2(QByteArray(error.what()).contains(QByteArray::number(index)), error.what());
    }
}

QTEST_GUILESS_MAIN(TestThumbItems)
#include "tst_thumbitems.moc"
