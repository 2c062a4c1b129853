#pragma once

#include <memory>

class PluginWebProfile;

// The plug-in pages' web profile, made when the first page is shown: making
// it starts the web engine, which costs time and memory most runs never use,
// and which must not start at all where the engine would refuse to run (see
// PluginWebPageMaker). Its owner outlives every page and ends before the
// application object.
class LazyPluginWebProfile {
public:
    LazyPluginWebProfile();
    ~LazyPluginWebProfile();
    LazyPluginWebProfile(const LazyPluginWebProfile&) = delete;
    LazyPluginWebProfile& operator=(const LazyPluginWebProfile&) = delete;

    PluginWebProfile& get();
    bool isMade() const { return m_profile != nullptr; }

private:
    std::unique_ptr<PluginWebProfile> m_profile;
};
