#pragma once

// libyaml, the peer our front-matter reading is measured against: it parses the
// same block to its events (a YAML loader's first stage) and builds nothing.
#include <QByteArray>

#include <yaml.h>

namespace LibyamlPeer {

inline int events(const QByteArray& block)
{
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(block.constData()), size_t(block.size()));
    int count = 0;
    bool done = false;
    while (!done) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event))
            break;
        done = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
        ++count;
    }
    yaml_parser_delete(&parser);
    return count;
}

} // namespace LibyamlPeer
