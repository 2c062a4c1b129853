#pragma once

// md4c, the peer our Markdown passes are measured against: it parses the same
// text (as UTF-8) with callbacks that do nothing, so its figure is the scan alone.
// It builds no tree and works on bytes, so it is a floor rather than a twin.
#include <QByteArray>

#include <md4c.h>

namespace Md4cPeer {

inline int ignoreBlock(MD_BLOCKTYPE, void*, void*) { return 0; }
inline int ignoreSpan(MD_SPANTYPE, void*, void*) { return 0; }
inline int ignoreText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*) { return 0; }

inline int parse(const QByteArray& utf8, unsigned flags)
{
    MD_PARSER parser{};
    parser.flags = flags;
    parser.enter_block = ignoreBlock;
    parser.leave_block = ignoreBlock;
    parser.enter_span = ignoreSpan;
    parser.leave_span = ignoreSpan;
    parser.text = ignoreText;
    return md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, nullptr);
}

} // namespace Md4cPeer
