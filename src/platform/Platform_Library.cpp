/*
 * Opens shared libraries with dlopen, finds their functions with dlsym, and calls them through
 * libffi; every argument and result is either a double or a string pointer. LibraryPrepare builds
 * the libffi call record inside the signature's `cif` buffer and must succeed before LibraryCall
 * uses that signature. The type array must stay in place while the record is used, because libffi
 * keeps a pointer to it.
 */
#include "platform/Platform_Library.h"

#include <dlfcn.h>
#include <ffi.h>

namespace Platform {

static_assert(sizeof(ffi_cif) <= sizeof(LibrarySignature::cif), "call record too small");

void* LibraryOpen(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every symbol at open, so unresolved references fail here rather than at the
  // first call.
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = ::dlerror();
    error = e ? e : "unknown error";
  }
  return h;
}

void LibraryClose(void* library) {
  if (library) ::dlclose(library);
}

void* LibrarySymbol(void* library, const char* name) {
  if (!library) return nullptr;
  return ::dlsym(library, name);
}

bool LibraryPrepare(LibrarySignature& sig) {
  // A negative count, or one over kLibraryMaxArgs, prepares nothing and leaves `prepared` as it
  // was.
  if (sig.argCount < 0 || sig.argCount > kLibraryMaxArgs) return false;
  for (int i = 0; i < sig.argCount; ++i)
    sig.typePointers[i] = sig.argTypes[i] == kLibString ? &ffi_type_pointer : &ffi_type_double;
  ffi_type* result = sig.resultType == kLibString ? &ffi_type_pointer : &ffi_type_double;
  // stdcall and cdecl are one convention on 64-bit hosts.
  auto* cif = reinterpret_cast<ffi_cif*>(sig.cif);
  sig.prepared = ffi_prep_cif(cif, FFI_DEFAULT_ABI, static_cast<unsigned>(sig.argCount), result,
                              reinterpret_cast<ffi_type**>(sig.typePointers)) == FFI_OK;
  return sig.prepared;
}

void LibraryCall(const LibrarySignature& sig, void* entry, const double* reals,
                 const char* const* strings, double& realOut, const char*& stringOut) {
  void* values[kLibraryMaxArgs];
  // Argument i reads reals[i] or strings[i] by position: a (string, real) call uses strings[0] and
  // reals[1].
  for (int i = 0; i < sig.argCount; ++i)
    values[i] = sig.argTypes[i] == kLibString ? static_cast<void*>(const_cast<const char**>(&strings[i]))
                                              : static_cast<void*>(const_cast<double*>(&reals[i]));
  auto* cif = const_cast<ffi_cif*>(reinterpret_cast<const ffi_cif*>(sig.cif));
  if (sig.resultType == kLibString) {
    ffi_arg r = 0;  // a pointer, widened to the return register
    ffi_call(cif, FFI_FN(entry), &r, values);
    stringOut = reinterpret_cast<const char*>(static_cast<uintptr_t>(r));
  } else {
    double r = 0;
    ffi_call(cif, FFI_FN(entry), &r, values);
    realOut = r;
  }
}

}  // namespace Platform
