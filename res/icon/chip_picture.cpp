/*
 * Draws a square microchip icon pixel by pixel in memory. DrawChipPicture starts from a fully
 * transparent picture and lets three steps paint into it: the pins, the rounded body with its
 * marker, and the letter, which has to follow the body or it would be covered. Nothing is blended,
 * so a pixel ends up with one of the constant colours or stays transparent. The steps share no
 * state but the picture and the geometry constants.
 */
#include "res/icon/chip_picture.h"

#include <cmath>

namespace res {
namespace {

constexpr Rgba kBody = {0x2B, 0x2F, 0x36, 0xFF};
constexpr Rgba kBodyEdge = {0x5A, 0x61, 0x6B, 0xFF};
constexpr Rgba kPin = {0xC4, 0xC8, 0xCF, 0xFF};
constexpr Rgba kPinTip = {0x8E, 0x94, 0x9C, 0xFF};
constexpr Rgba kMarker = {0x7A, 0x82, 0x8C, 0xFF};
constexpr Rgba kLetter = {0xF2, 0xB7, 0x05, 0xFF};

// Body and pins, in pixels of the 77-pixel picture.
constexpr int kBodyFirst = 14;
constexpr int kBodyLast = 62;
constexpr int kCornerRadius = 4;
constexpr int kPinCount = 5;
// The pins start at 18, 27, 36, 45 and 54 and the last one ends at 58, which is exactly the
// straight part of a side between the rounded corners. A new count, pitch, width or radius has to
// keep that fit.
constexpr int kPinFirst = 18;
constexpr int kPinPitch = 9;
constexpr int kPinWidth = 5;
constexpr int kPinLength = 10;
constexpr int kPinTipLength = 2;

// The letter: two stems joined by a diagonal, all of one stroke width.
constexpr int kLetterLeft = 25;
constexpr int kLetterRight = 51;
constexpr int kLetterTop = 24;
constexpr int kLetterBottom = 52;
constexpr int kStroke = 6;
// Measured across the row, the slanted stroke must be wider to look as heavy.
constexpr double kDiagonalHalfWidth = 3.7;

constexpr int kMarkerX = 21;
constexpr int kMarkerY = 21;
constexpr int kMarkerRadius = 2;

// Both ends are included and nothing is clipped: at() does not check its indices, so the rectangle
// has to lie inside the picture.
void Fill(IconImage& image, int x0, int y0, int x1, int y1, const Rgba& colour)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.at(x, y) = colour;
}

// dx and dy tell how far the point lies beyond the inner square from 18 to 58, and are 0 within
// it, so only the corners are rounded: (14, 18) gives 16 and is inside, (15, 15) gives 18 and is
// not. Points beyond the body fail too, which the edge test in DrawBody relies on.
bool InsideRoundedBody(int x, int y)
{
    const int inner0 = kBodyFirst + kCornerRadius;
    const int inner1 = kBodyLast - kCornerRadius;
    const int dx = x < inner0 ? inner0 - x : (x > inner1 ? x - inner1 : 0);
    const int dy = y < inner0 ? inner0 - y : (y > inner1 ? y - inner1 : 0);
    return dx * dx + dy * dy <= kCornerRadius * kCornerRadius;
}

void DrawPins(IconImage& image)
{
    for (int k = 0; k < kPinCount; ++k) {
        const int a = kPinFirst + k * kPinPitch;
        const int b = a + kPinWidth - 1;
        // Pins cover 4 to 13 on one side and 63 to 72 on the other, leaving a margin of 4 pixels.
        // Swapping the x and y ranges yields the left and right pins, and each tip must be filled
        // after its pin.
        const int outerTop = kBodyFirst - kPinLength;
        const int outerBottom = kBodyLast + kPinLength;
        Fill(image, a, outerTop, b, kBodyFirst - 1, kPin);
        Fill(image, a, outerTop, b, outerTop + kPinTipLength - 1, kPinTip);
        Fill(image, a, kBodyLast + 1, b, outerBottom, kPin);
        Fill(image, a, outerBottom - kPinTipLength + 1, b, outerBottom, kPinTip);
        Fill(image, outerTop, a, kBodyFirst - 1, b, kPin);
        Fill(image, outerTop, a, outerTop + kPinTipLength - 1, b, kPinTip);
        Fill(image, kBodyLast + 1, a, outerBottom, b, kPin);
        Fill(image, outerBottom - kPinTipLength + 1, a, outerBottom, b, kPinTip);
    }
}

void DrawBody(IconImage& image)
{
    for (int y = kBodyFirst; y <= kBodyLast; ++y) {
        for (int x = kBodyFirst; x <= kBodyLast; ++x) {
            if (!InsideRoundedBody(x, y)) continue;
            const bool edge = !InsideRoundedBody(x - 1, y) || !InsideRoundedBody(x + 1, y) ||
                              !InsideRoundedBody(x, y - 1) || !InsideRoundedBody(x, y + 1);
            image.at(x, y) = edge ? kBodyEdge : kBody;
        }
    }
    for (int y = kMarkerY - kMarkerRadius; y <= kMarkerY + kMarkerRadius; ++y)
        for (int x = kMarkerX - kMarkerRadius; x <= kMarkerX + kMarkerRadius; ++x)
            if ((x - kMarkerX) * (x - kMarkerX) + (y - kMarkerY) * (y - kMarkerY) <= kMarkerRadius * kMarkerRadius)
                image.at(x, y) = kMarker;
}

void DrawLetterN(IconImage& image)
{
    Fill(image, kLetterLeft, kLetterTop, kLetterLeft + kStroke - 1, kLetterBottom, kLetter);
    Fill(image, kLetterRight - kStroke + 1, kLetterTop, kLetterRight, kLetterBottom, kLetter);
    // The diagonal runs from the top of the left stem to the foot of the right one.
    const double x0 = kLetterLeft + kStroke / 2.0;
    const double x1 = kLetterRight - kStroke / 2.0;
    for (int y = kLetterTop; y <= kLetterBottom; ++y) {
        const double t = static_cast<double>(y - kLetterTop) / (kLetterBottom - kLetterTop);
        // Halfway down, at y = 38, t is 0.5 and the centre 38, so x runs from 34 to 41. In the top
        // row the stroke would reach x = 24; the loop's bounds cut it off at the stem.
        const double centre = x0 + t * (x1 - x0);
        for (int x = kLetterLeft; x <= kLetterRight; ++x)
            if (std::fabs(x + 0.5 - centre) <= kDiagonalHalfWidth) image.at(x, y) = kLetter;
    }
}

}  // namespace

IconImage DrawChipPicture()
{
    IconImage image(MAIN_ICON_SIZE);
    DrawPins(image);
    DrawBody(image);
    DrawLetterN(image);
    return image;
}

}  // namespace res
