#pragma once
// Lets layer templates author the framework's widgets and support behaviours by type name
// ("NimbCountDownLite", "NimbAutoHide", ...). Fields keep the names of the components' members;
// fields that name other objects hold template paths ("content/txtTime").
//
//   { "type": "NimbCountDownLite", "txtCountDown": "txtTime", "typeCountDown": "HOURS",
//     "autoChangeType": true, "timeShowSpecial": 10, "colorSpecial": "#FF090D" }

namespace zavrik {

class NimbWidgetTemplates {
  public:
    // Registers every widget type with the template builder. Safe to call more than once.
    static void Register();
};

}  // namespace zavrik
