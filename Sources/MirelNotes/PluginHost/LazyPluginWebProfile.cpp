/*
 * Makes the profile on the first get() and returns the same one afterwards; unique_ptr needs the
 * complete type here.
 */
#include "LazyPluginWebProfile.h"

#include "PluginWebProfile.h"

LazyPluginWebProfile::LazyPluginWebProfile() = default;

LazyPluginWebProfile::~LazyPluginWebProfile() = default;

PluginWebProfile& LazyPluginWebProfile::get()
{
    if (!m_profile)
        m_profile = std::make_unique<PluginWebProfile>();
    return *m_profile;
}
