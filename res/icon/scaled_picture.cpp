/*
 * Resamples a square picture by area. Spans works out, for one axis, which source pixels each new
 * pixel overlaps and by how much; as both pictures are square, ScalePicture uses the same list for
 * rows and columns and multiplies the two weights. Sums are kept in floating point and rounded
 * once, in ToByte.
 */
#include "res/icon/scaled_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace res {
namespace {

constexpr double kFullAlpha = 255.0;

// How much of each source pixel one new pixel covers along one axis: weights
// per source index, summing to one.
struct Span {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Span> Spans(int from, int to)
{
    std::vector<Span> spans(static_cast<std::size_t>(to));
    // Going from 3 pixels to 2 the step is 1.5: the first span takes pixels 0 and 1 with weights
    // 2/3 and 1/3, the second takes 1 and 2 with 1/3 and 2/3. When enlarging, a span may lie
    // within a single source pixel.
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * step;
        const double end = begin + step;
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(begin));
        // A pixel that only begins where the span ends is left out: an end of 3.0 gives 2. The min
        // keeps a rounding error in end from reaching past the source.
        const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
        for (int s = span.first; s <= last; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            span.weights.push_back(covered / step);
        }
    }
    return spans;
}

std::uint8_t ToByte(double value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

IconImage ScalePicture(const IconImage& source, int side)
{
    const std::vector<Span> spans = Spans(source.size, side);
    IconImage scaled(side);
    for (int y = 0; y < side; ++y) {
        const Span& rows = spans[static_cast<std::size_t>(y)];
        for (int x = 0; x < side; ++x) {
            const Span& columns = spans[static_cast<std::size_t>(x)];
            double r = 0, g = 0, b = 0, a = 0;
            for (std::size_t j = 0; j < rows.weights.size(); ++j) {
                for (std::size_t i = 0; i < columns.weights.size(); ++i) {
                    const Rgba& p = source.at(columns.first + static_cast<int>(i), rows.first + static_cast<int>(j));
                    const double w = rows.weights[j] * columns.weights[i] * p.a / kFullAlpha;
                    r += w * p.r;
                    g += w * p.g;
                    b += w * p.b;
                    a += w;
                }
            }
            Rgba& out = scaled.at(x, y);
            out.a = ToByte(a * kFullAlpha);
            // The colour sums carry alpha, so they are divided by it again: an opaque red of 200
            // and a clear pixel in equal parts give 100 / 0.5 = 200 at alpha 128. With no alpha
            // there is nothing to divide by, and the colour stays 0.
            if (a > 0) {
                out.r = ToByte(r / a);
                out.g = ToByte(g / a);
                out.b = ToByte(b / a);
            }
        }
    }
    return scaled;
}

}  // namespace res
