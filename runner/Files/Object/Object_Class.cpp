#include "Files/Object/Object_Class.h"

#include "Files/Code/Code_String.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Platform/MemoryManager.h"

template <typename T>
void SLinkedList<T>::Append(T* item) {
    auto* node = static_cast<Node*>(MemoryManager::Alloc(sizeof(Node), "Platform/SLinkedList", __LINE__, true));
    node->m_pObj = item;
    node->m_pPrev = m_pLast;
    if (m_pLast != nullptr)
        m_pLast->m_pNext = node;
    else
        m_pFirst = node;
    m_pLast = node;
    ++m_Count;
}

template <typename T>
bool SLinkedList<T>::Remove(T* item) {
    Node* node = m_pFirst;
    while (node != nullptr && node->m_pObj != item) node = node->m_pNext;
    if (node == nullptr) return false;
    (node->m_pPrev != nullptr ? node->m_pPrev->m_pNext : m_pFirst) = node->m_pNext;
    (node->m_pNext != nullptr ? node->m_pNext->m_pPrev : m_pLast) = node->m_pPrev;
    MemoryManager::Free(node, false);
    --m_Count;
    return true;
}

template <typename T>
void SLinkedList<T>::Clear() {
    while (m_pFirst != nullptr) {
        Node* next = m_pFirst->m_pNext;
        MemoryManager::Free(m_pFirst, false);
        m_pFirst = next;
    }
    m_pLast = nullptr;
    m_Count = 0;
}

template struct SLinkedList<CInstance>;

CObjectHox::~CObjectHox() { ZubStrFree(m_pName); }

void CObjectHox::SetName(const char* name) {
    ZubStrFree(m_pName);
    m_pName = name != nullptr && name[0] != '\0' ? ZubStrDup(name) : nullptr;
}

void CObjectHox::AddInstance(CInstance* instance) {
    m_instances.Append(instance);
    for (CObjectHox* type = this; type != nullptr; type = type->m_pParent) type->m_instancesRecursive.Append(instance);
}

void CObjectHox::RemoveInstance(CInstance* instance) {
    m_instances.Remove(instance);
    for (CObjectHox* type = this; type != nullptr; type = type->m_pParent) type->m_instancesRecursive.Remove(instance);
}

bool CObjectHox::IsDecendentOf(int index) const {
    const CObjectHox* type = this;
    while (type->m_parentObjectIndex != -1) {
        type = Object_Data(type->m_parentObjectIndex);
        if (type == nullptr) return false;
        if (type->m_index == index) return true;
    }
    return false;
}
