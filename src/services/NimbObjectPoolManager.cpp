/*
 * Lends out copies of a template and takes them back for reuse instead of destroying them.
 * CreateObject adds each new copy to pool and ties it to this manager; BorrowObject picks a free
 * one or makes another, and GiveBackObject frees it again. The isUsing flag on the item decides
 * what is free, and an item's destructor removes it from pool, so the raw pointers there stay
 * valid.
 */
#include "services/NimbObjectPoolManager.h"

#include <algorithm>

#include "engine/Log.h"

namespace zavrik {
namespace {

// Whether the object goes at the end of this frame, itself or with one of its parents.
bool Doomed(const GameObject* g) {
    for (; g; g = g->parent())
        if (g->IsDestroyQueued()) return true;
    return false;
}

}  // namespace

NimbObjectPoolItem::~NimbObjectPoolItem() {
    if (NimbObjectPoolManager* m = owner_.Get()) std::erase(m->pool, this);
}

// Tops the pool up rather than adding a fixed number: with amountFirst 5 and 3 copies present it
// makes 2. A failed creation must end the loop, since the pool would never grow.
void NimbObjectPoolManager::Init() {
    while (int32_t(pool.size()) < amountFirst) {
        NimbObjectPoolItem* item = CreateObject();
        if (!item) return;
        item->gameObject()->SetActive(false);
    }
}

NimbObjectPoolItem* NimbObjectPoolManager::CreateObject() {
    if (!templateObject) {
        log::Error("[NimbObjectPoolManager] {} has no template to copy", gameObject()->name);
        return nullptr;
    }
    GameObject* copy = GameObject::Instantiate(*templateObject, gameObject());
    copy->transform().SetLocalEulerAngles(templateObject->transform().localEulerAngles());
    copy->transform().SetPosition(hidePosition);
    copy->name += std::to_string(count);
    ++count;
    auto* item = copy->GetComponent<NimbObjectPoolItem>();
    if (!item) item = copy->AddComponent<NimbObjectPoolItem>();
    item->isUsing = false;
    // Set on each copy because the item's copy constructor does not carry the owner over; the
    // destructor needs it to find the pool.
    item->owner_ = Ref<NimbObjectPoolManager>(this);
    pool.push_back(item);
    return item;
}

GameObject* NimbObjectPoolManager::BorrowObject() {
    NimbObjectPoolItem* found = nullptr;
    for (NimbObjectPoolItem* item : pool)
        // A copy that is destroyed at the end of this frame is not lent out again.
        if (!item->isUsing && !Doomed(item->gameObject())) {
            found = item;
            break;
        }
    if (!found) found = CreateObject();
    if (!found) return nullptr;
    found->isUsing = true;
    return found->gameObject();
}

void NimbObjectPoolManager::GiveBackObject(GameObject* obj) {
    if (!obj) return;
    if (auto* item = obj->GetComponent<NimbObjectPoolItem>()) {
        item->isUsing = false;
        // Listeners run while the object is still active and under its borrower's parent.
        item->RaiseGiveBack();
    }
    obj->SetActive(false);
    obj->SetParent(gameObject(), true);
}

void NimbObjectPoolManager::GiveBackAll() {
    // Goes by index because a listener that borrows may append to pool, which would invalidate
    // iterators.
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i]->isUsing) GiveBackObject(pool[i]->gameObject());
}

size_t NimbObjectPoolManager::InUseCount() const {
    return size_t(std::count_if(pool.begin(), pool.end(), [](auto* i) { return i->isUsing; }));
}

}  // namespace zavrik
