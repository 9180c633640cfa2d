#pragma once
#include "platform/StoredSettings.h"
#include "platform/TextMap.h"

namespace rh {

/// Stored settings that live only as long as the process: for servers and engine tests that
/// keep no progress.
class MemorySettings final : public StoredSettings {
public:
    [[nodiscard]] std::int32_t getInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, std::int32_t value) override {
        if (auto it = values_.find(key); it != values_.end())
            it->second = value;
        else
            values_.emplace(std::string(key), value);
    }
    void flush() override {}

private:
    TextMap<std::int32_t> values_;
};

}  // namespace rh
