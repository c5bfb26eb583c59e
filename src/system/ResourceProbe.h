#pragma once

#include <QString>

#include <variant>

// The free share of the three resources that can run out: 0 the system's
// open-file table, 1 this program's descriptor table, 2 the user's process
// allowance. Either a whole per cent from 0 to 100, or the reason it failed.
class ResourceProbe
{
public:
    struct Failure
    {
        QString message;
    };
    using Result = std::variant<int, Failure>;

    static inline const QString CannotLoad = QStringLiteral("Cannot load USER.EXE");
    static inline const QString CannotFind = QStringLiteral("Cannot get address of GetFreeSystemResources");

    virtual ~ResourceProbe() = default;
    virtual Result freePercent(int kind) = 0;
};
