#pragma once

#include <QtGlobal>

class ResourceProbe;

// The free share of resource `kind` (0 system, 1 GDI, 2 user) in whole per
// cent. Throws OrvoError with the probe's message when it cannot be read.
quint16 QueryFreeResources(ResourceProbe &probe, quint16 kind);
