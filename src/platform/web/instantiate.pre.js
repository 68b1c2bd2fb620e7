// The WebAssembly inside this script, made at once: decoded from its data
// address and compiled in the same task (the page's first frame then comes
// without waiting for a fetch of a data address and a compile elsewhere).
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var bytes = tryParseAsDataURI(wasmBinaryFile);
  try {
    receiveInstance(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports));
  } catch (e) {
    // A browser that compiles only asynchronously on its main thread.
    WebAssembly.instantiate(bytes, imports).then(function (result) { receiveInstance(result.instance); });
  }
  return {};
};
