/*
 * Turns the probe's two-way result into a plain number or an exception, so callers need not
 * examine the variant.
 */
#include "QueryFreeResources.h"

#include "system/OrvoError.h"
#include "system/ResourceProbe.h"

quint16 QueryFreeResources(ResourceProbe &probe, quint16 kind)
{
    const ResourceProbe::Result result = probe.freePercent(kind);
    if (const auto *failure = std::get_if<ResourceProbe::Failure>(&result))
        throw OrvoError(failure->message);
    return quint16(std::get<int>(result));
}
