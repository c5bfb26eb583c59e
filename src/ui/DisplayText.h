#pragma once

#include <QString>

// Names from outside (window titles, mount points, labels) as a list may show
// them: control characters and the bidirectional embeddings, overrides and
// isolates are left out, so a name can neither break a line, open a gap,
// nor make the text around it read backwards.
namespace DisplayText {

QString plain(const QString &text);

} // namespace DisplayText
