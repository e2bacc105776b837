#pragma once
// The process's uniform random generator.

#include <random>

#include "state/platform.h"

namespace zuna {

class StdRandom final : public Random {
public:
    void Randomize(uint32_t seed) override { gen_.seed(seed); }
    float Rnd() override {
        // 24 random bits make every float of [0, 1) on the 2^-24 grid equally likely.
        return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f);
    }

private:
    std::mt19937 gen_{1};
};

}  // namespace zuna
