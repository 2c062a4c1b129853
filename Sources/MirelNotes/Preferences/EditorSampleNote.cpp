/*
 * Supplies one fixed Markdown text, decoded once from a UTF-8 raw literal and returned by
 * reference on each call.
 */
#include "EditorSampleNote.h"

namespace EditorSampleNote {

// The static is built on the first call and kept afterwards. Inside the raw literal line feeds and
// indentation are part of the note, so the heading must follow the opening bracket directly to
// stay on the first line.
const QString& text()
{
    // The code block is JavaScript, which the code colouring knows, so the
    // colour settings show on it.
    static const QString sample = QString::fromUtf8(R"sample(# Project Overview

## Introduction

The quick brown fox **jumps over** the lazy dog. Body text with *italic emphasis*, `inline code`, ~~strikethrough~~, and a [documentation link](#).

> "Small notes kept every day outlast the grand plans made once." — Anonymous

> [!NOTE] Tip
> Use **Ctrl+K** to mark inline code. Keyboard shortcuts are fully configurable.

> [!WARNING] Caution
> Always back up your data before running migrations or destructive operations.

## Tasks

- [x] Research API options
- [x] Draft initial proposal
- [-] Schedule review meeting
- [ ] Send follow-up emails
- [ ] Write documentation

## Setup

1. Clone the repository
2. Run `make build` in the project root
3. Launch with `make run`
4. Open the shade panel with **Alt+Space**

## Code Example

```javascript
function greet(name) {
  const greeting = `Hello, ${name}!`;
  return greeting;
}

const doubled = [1, 2, 3].map((n) => n * 2);
console.log(doubled); // [2, 4, 6]
```

---

## Metrics

| Name       | Value | Unit |
|------------|-------|------|
| Voltage    | 230   | V    |
| Current    | 10    | A    |
| Resistance | 23    | Ω    |
| Power      | 2300  | W    |

### Notes

A **third-level heading** with more body text. _Emphasised_ words and `code` snippets appear throughout.)sample");
    // The reference stays valid after the return because the string is static.
    return sample;
}

} // namespace EditorSampleNote
