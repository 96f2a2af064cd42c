import { ToolboxPage } from './toolbox-page';

export default function ToolboxSection() {
  return <ToolboxPage />;
}
