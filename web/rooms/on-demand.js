// The rooms that the page loads when they are first wanted, not at its
// start. Here they are the page's own modules, each with its style; the
// page as built carries each one's script and style compressed, and puts
// another loader in this one's place that inflates them on first use (see
// build.mjs).
function styled(name) {
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = new URL(`./${name}.css`, import.meta.url).href;
  document.head.append(link);
  return import(`./${name}.js`);
}
export const loadLesson = () => styled('lesson-panel');
export const loadWriter = () => styled('writer-panel');
export const loadRecords = () => styled('records-panel');
