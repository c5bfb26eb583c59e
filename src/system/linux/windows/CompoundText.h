#pragma once

#include <QByteArray>
#include <QString>

// X11 compound text (ISO 2022 as the X Consortium profiles it), the encoding
// of window titles that clients on the X toolkit and Motif set: ISO 8859
// halves switched into GR, the 94x94 sets of Chinese, Japanese and Korean,
// UTF-8 segments (ESC % G ... ESC % @) and extended segments that name their
// encoding. Direction marks are dropped; what cannot be decoded becomes U+FFFD.
namespace CompoundText {

QString decode(const QByteArray &bytes);

} // namespace CompoundText
