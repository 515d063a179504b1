// The cost of drawing the whole page sharply scaled, as the window does on a page swap or a
// resize, at the window's and the full screen's sizes, and of the 1280x960 picture that Print
// Screen saves (scaling and PNG encoding).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "display/graphics.h"
#include "display/pages.h"
#include "hosts/common/page_picture.h"
#include "hosts/common/png_encode.h"
#include "hosts/common/sharp_scale.h"
#include "tests/support/program_state.h"

namespace {

void start_up_page() {
    reset_program_state();
    init_screen();
    draw_pages();
}

void full_redraw(benchmark::State& state) {
    start_up_page();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SharpScale scale;
    set_up_sharp_scale(scale, screenWidth, screenHeight, width, height);
    std::vector<uint32_t> target(static_cast<size_t>(width) * height, 0);
    for (auto _ : state) {
        page_picture_scaled(0, scale, target.data());
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(full_redraw)->Args({1280, 960})->Args({1440, 1080})->Args({1000, 750})
    ->Unit(benchmark::kMillisecond);

void saved_picture(benchmark::State& state) {
    start_up_page();
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3, 0);
    std::vector<uint8_t> png;
    for (auto _ : state) {
        page_picture_rgb(0, pictureWidth, pictureHeight, rgb.data());
        encode_png(rgb.data(), pictureWidth, pictureHeight, png);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(saved_picture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
