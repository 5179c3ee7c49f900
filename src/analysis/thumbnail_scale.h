#pragma once

// The smallest whole factor that brings an image of width × height within the
// 380 × 220 preview: max(1, ⌈width ÷ 380⌉, ⌈height ÷ 220⌉).
int thumbnail_scale(int width, int height);

// The length left after keeping every scale-th pixel, the first included:
// ⌈length ÷ scale⌉.
int subsampled_length(int length, int scale);
