/*
 * Overloads of PrintTo, which GoogleTest finds by argument-dependent lookup, so they must stay in
 * the same namespace as the Qt types they print.
 */
#pragma once

// Readable failure messages for Qt values in GoogleTest assertions.

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(QChar c, std::ostream *os) { *os << '\'' << QString(c).toStdString() << '\''; }
// An empty list prints as [].
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
// HexArgb puts alpha first, so opaque red prints as #ffff0000 and can be told from a translucent
// red.
inline void PrintTo(const QColor &c, std::ostream *os) { *os << c.name(QColor::HexArgb).toStdString(); }
inline void PrintTo(const QPoint &p, std::ostream *os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize &s, std::ostream *os) { *os << s.width() << 'x' << s.height(); }
// Position, then size: QRect(1, 2, 30, 40) prints as (1, 2 30x40).
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << '(' << r.x() << ", " << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
