/*
 * Shows a number on a resting text and passes changes to an animator that uses two more texts.
 * Both ways of setting it store the number, which lets StartAminText skip a flip to the same
 * value.
 */
#include "framework/NimbClockItem.h"

#include <string>

#include "ui/Selectable.h"

namespace zavrik {

void NimbClockItem::OnCloned(const CloneMap& map) {
    RemapRef(txt1, map);
    RemapRef(txt2, map);
    RemapRef(txt3, map);
    RemapRef(anim, map);
}

void NimbClockItem::SetText(int32_t n) {
    number = n;
    if (Text* t = txt1.Get()) {
        t->SetText(std::to_string(n));
        t->gameObject()->SetActive(true);
    }
    if (Text* t = txt2.Get()) t->gameObject()->SetActive(false);
    if (Text* t = txt3.Get()) t->gameObject()->SetActive(false);
}

void NimbClockItem::StartAminText(int32_t n) {
    if (n == number) return;
    number = n;
    std::string now = std::to_string(n);
    // The old number is read from txt1, so this must come before txt1 gets the new one below.
    if (Text* t2 = txt2.Get()) t2->SetText(txt1 ? txt1->GetText() : std::string());
    if (Text* t3 = txt3.Get()) t3->SetText(now);
    if (Text* t1 = txt1.Get()) t1->SetText(now);
    if (Animator* a = anim.Get()) {
        a->speed = animSpeed;
        a->SetTrigger("Change");
    }
}

void NimbClockItem::SetColor(Color color) {
    for (Ref<Text>* r : {&txt1, &txt2, &txt3})
        if (Text* t = r->Get()) t->color = color;
}

}  // namespace zavrik
