#pragma once

class QTreeView;

// The look of the app's lists of rows (the formats, a list's videos, the downloads): flat, its
// rows of one height, one row selected whole at a time.
void make_row_list(QTreeView& view);
