#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Facts about the machine in the codes the machine-facts texts are made from.
struct MachineFacts
{
    std::optional<QString> organisation; // none when there is no such record
    std::optional<QString> owner;
    int processorType = 0;               // 386, 486, 586, or another value for none of them
    int platformId = -1;                 // 0, 1, 2, or another value for none of them
    int majorVersion = 0;
    int minorVersion = 0;
    std::uint32_t buildNumber = 0;
};

class MachineFactsSource
{
public:
    virtual ~MachineFactsSource() = default;
    virtual MachineFacts facts() = 0;
};
