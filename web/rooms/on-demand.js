// The rooms that the page loads when they are first wanted, not at its
// start. Here they are the page's own modules; the page as built carries
// each one's script compressed, and puts another loader in this one's place
// that inflates it on first use (see build.mjs).
export const loadLesson = () => import('./lesson-panel.js');
export const loadWriter = () => import('./writer-panel.js');
