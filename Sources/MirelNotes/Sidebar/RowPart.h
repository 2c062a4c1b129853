#pragma once

// The parts of a sidebar row that react to the pointer on their own.
enum class RowPart { none, chevron, dots, plus, star, previewButton, insertButton };

// Where a row's background comes from; each wins over those after it.
enum class RowBackground { none, drop, selection, hover };
