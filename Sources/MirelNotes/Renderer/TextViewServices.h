#pragma once

class AppPreferences;
class ImageLoader;

// What every Markdown editor and preview draws with, made once by the
// application and handed down by reference: the preferences that set its
// fonts, colours and keys, and the loader that decodes its pictures.
struct TextViewServices {
    AppPreferences& prefs;
    ImageLoader& images;
};
