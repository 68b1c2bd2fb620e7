// The WebAssembly comes compiled, as zbCode (the page compiles it once from
// the bytes it holds, the page's build from the file): each start makes an
// instance of it in the same task, with no fetch and no compile of its own.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  receiveInstance(new WebAssembly.Instance(Module["zbCode"], imports));
  return {};
};
