// The WebAssembly inside this script, made at once: decoded from its data
// address (by the browser's own base64 decoder where it has one) and
// compiled in the same task, so that the page's first frame comes without
// a fetch of a data address and a compile elsewhere.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var bytes = typeof Uint8Array.fromBase64 == "function"
    ? Uint8Array.fromBase64(wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1))
    : tryParseAsDataURI(wasmBinaryFile);
  var instance;
  try {
    instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
  } catch (e) {
    // A browser that compiles only asynchronously on its main thread.
    WebAssembly.instantiate(bytes, imports).then(function (result) { receiveInstance(result.instance); });
    return {};
  }
  receiveInstance(instance);
  return {};
};
