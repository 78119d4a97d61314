// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/inifile.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringView>

#include "support/filekind.h"

#if !defined(Q_OS_WIN)
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <vector>
#endif

using namespace Qt::StringLiterals;

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// Only the blanks of a text file: Unicode spaces (a no-break space, say) belong to the value.
QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView Unquoted(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

// The first maxLength characters, counting a character outside the Basic Multilingual Plane as
// one and never cutting one in half.
QString CutToCharacters(QStringView value, qsizetype maxLength)
{
    qsizetype characters = 0;
    qsizetype units = 0;
    while (units < value.size() && characters < maxLength) {
        const bool pair = value[units].isHighSurrogate() && units + 1 < value.size()
            && value[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
        ++characters;
    }
    return value.first(units).toString();
}

#if !defined(Q_OS_WIN)
// The bytes in the encoding the locale names, when it is an 8-bit one that iconv knows.
bool DecodeLocale8Bit(const QByteArray &content, QString &text)
{
    const char *codeset = nl_langinfo(CODESET);
    if (!codeset || !*codeset || QByteArray(codeset).toUpper().replace('-', "") == "UTF8")
        return false;
    iconv_t converter = iconv_open("UTF-16LE", codeset);
    if (converter == iconv_t(-1))
        return false;
    std::vector<char> out(size_t(content.size()) * 4 + 4);
    QByteArray input = content;
    char *in = input.data();
    size_t inLeft = size_t(input.size());
    char *outPointer = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1))
        return false;
    const size_t written = out.size() - outLeft;
    text = QString::fromUtf16(reinterpret_cast<const char16_t *>(out.data()),
                              qsizetype(written / 2));
    return true;
}
#endif

} // namespace

QString DecodeIniText(const QByteArray &content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(content.sliced(3));
    if (content.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(content.sliced(2));
    if (content.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(content.sliced(2));

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(content);
    if (!utf8.hasError())
        return text;
#if defined(Q_OS_WIN)
    // The ANSI code page, as the profile reader of the system uses it.
    return QString::fromLocal8Bit(content);
#else
    if (DecodeLocale8Bit(content, text))
        return text;
    // A UTF-8 system has no 8-bit encoding of its own; Latin-1 maps every byte to a character.
    return QString::fromLatin1(content);
#endif
}

namespace {

QString ReadIniTextValue(QStringView all, const QString &section, const QString &key,
                         const QString &defaultValue, qsizetype maxLength)
{
    bool inSection = false;
    qsizetype lineStart = 0;
    while (lineStart <= all.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < all.size() && all[lineEnd] != u'\n' && all[lineEnd] != u'\r')
            ++lineEnd;
        const QStringView line = TrimBlanks(all.sliced(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QStringView name
                = TrimBlanks(close < 0 ? line.sliced(1) : line.sliced(1, close - 1));
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (TrimBlanks(line.first(equals)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        return CutToCharacters(Unquoted(TrimBlanks(line.sliced(equals + 1))), maxLength);
    }
    return defaultValue;
}

} // namespace

QString ReadIniValue(const QByteArray &content, const QString &section, const QString &key,
                     const QString &defaultValue, qsizetype maxLength)
{
    return ReadIniTextValue(DecodeIniText(content), section, key, defaultValue, maxLength);
}

QString ReadIniFileValue(const QString &path, const QString &section, const QString &key,
                         const QString &defaultValue, qsizetype maxLength)
{
    // A folder, a pipe or a device that carries the name is no INI file: reading a pipe would
    // wait for a writer that never comes.
    if (FileFacts(path, TLinks::Follow).Kind != TFileKind::Regular)
        return defaultValue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    QByteArray content = file.read(IniFileReadLimit + 1);
    if (content.size() <= IniFileReadLimit)
        return ReadIniValue(content, section, key, defaultValue, maxLength);

    // Only whole lines count: the line the limit cuts is as absent as everything after it.
    content.truncate(IniFileReadLimit);
    const bool utf16 = content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF");
    if (utf16)
        content.truncate(content.size() & ~qsizetype(1));
    else
        content.truncate(std::max(content.lastIndexOf('\n'), content.lastIndexOf('\r')) + 1);
    QString text = DecodeIniText(content);
    text.truncate(std::max(text.lastIndexOf(u'\n'), text.lastIndexOf(u'\r')) + 1);
    return ReadIniTextValue(text, section, key, defaultValue, maxLength);
}
