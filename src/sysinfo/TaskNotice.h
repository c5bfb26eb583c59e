#pragma once

#include "system/WindowSource.h"

#include <QString>

// What the Memory Screen says below its list when the list is partial: why,
// in the desktop's own terms, and whether it offers to switch our GNOME
// helper on.
namespace TaskNotice {

QString text(WindowSource::Gap gap); // empty when the list is whole
bool offersHelper(WindowSource::Gap gap);

QString switchOnText();
QString consentText();
QString refusedText();

} // namespace TaskNotice
